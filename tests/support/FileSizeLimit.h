#pragma once
// A disk too small for what a test writes, without mounting one: while a
// FileSizeLimit lives, no file this process writes grows past the limit. A
// write that would fails with EFBIG, as one on a full disk fails with
// ENOSPC (the signal the system sends for it is ignored meanwhile).
#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        applied_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// False when the system refused the limit (a test then has no small disk).
    bool Applied() const { return applied_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool applied_ = false;
};

} // namespace TestSupport
