#include "PAL_ReplacementFile.h"

#include "PAL_Paths.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PAL {

namespace {

constexpr const char TemporarySuffix[] = ".partial";
// Enough of the replaced file's name to tell whose a leftover is; the rest
// would only risk the system's limit on a name's length.
constexpr size_t KeptNameBytes = 64;
constexpr int NameAttempts = 100;

std::atomic<unsigned long> temporaryCounter{0};

// "." + name + "." + process id + "-" + counter + ".partial": two games
// writing the same file at once, or one writing two, never share a name.
std::string TemporaryName(const std::string& name)
{
    return "." + name.substr(0, KeptNameBytes) + "." + std::to_string(getpid()) + "-" +
           std::to_string(temporaryCounter++) + TemporarySuffix;
}

// A renamed file belongs to its folder's entries, which reach the disk on
// their own schedule: push them there too. A folder that cannot be synced
// still holds the new file.
void SyncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

bool AllDigits(const std::string& text, size_t begin, size_t end)
{
    if (begin >= end)
        return false;
    for (size_t i = begin; i < end; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

} // namespace

ReplacementFile::~ReplacementFile() { Abandon(); }

std::FILE* ReplacementFile::Open(const char* path)
{
    Abandon();
    if (path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    std::string target = ToNativePath(path).c_str();
    struct stat status;
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a pipe is not a file to replace (and a folder does not
        // open for writing at all).
        stream_ = std::fopen(target.c_str(), "wb");
        if (stream_ != nullptr)
            path_ = target;
        return stream_;
    }
    struct stat link;
    if (exists && ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(target.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        errno = EISDIR;
        return nullptr;
    }
    const mode_t mode = exists ? (status.st_mode & 0777) : 0666;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string candidate = folder + TemporaryName(name);
        // Created afresh: a name already taken, a link planted there
        // included, is passed over, never written through.
        const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        // The replaced file's owner and permissions go on (where this
        // process may give them); the process's file-creation mask must
        // not narrow what it allowed.
        if (exists) {
            if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
                [[maybe_unused]] const int ignored = ::fchown(descriptor, status.st_uid, status.st_gid);
            }
            ::fchmod(descriptor, mode);
        }
        stream_ = ::fdopen(descriptor, "wb");
        if (stream_ == nullptr) {
            const int reason = errno;
            ::close(descriptor);
            ::unlink(candidate.c_str());
            errno = reason;
            return nullptr;
        }
        path_ = target;
        temporary_ = candidate;
        return stream_;
    }
    errno = EEXIST;
    return nullptr;
}

bool ReplacementFile::Commit()
{
    if (stream_ == nullptr) {
        errno = EBADF;
        return false;
    }
    std::FILE* stream = stream_;
    stream_ = nullptr;
    bool whole = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    if (whole && !temporary_.empty())
        whole = ::fsync(::fileno(stream)) == 0;
    // A write that failed earlier left its reason in errno.
    int reason = errno != 0 ? errno : EIO;
    if (std::fclose(stream) != 0 && whole) {
        whole = false;
        reason = errno;
    }
    if (whole && !temporary_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        whole = false;
        reason = errno;
    }
    if (whole && !temporary_.empty())
        SyncFolder(path_.substr(0, path_.rfind('/') + 1));
    if (!whole && !temporary_.empty())
        ::unlink(temporary_.c_str());
    path_.clear();
    temporary_.clear();
    if (!whole)
        errno = reason;
    return whole;
}

void ReplacementFile::Abandon()
{
    const int reason = errno;
    if (stream_ != nullptr)
        std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    path_.clear();
    temporary_.clear();
    errno = reason;
}

bool ReplacementFile::IsTemporaryName(const std::string& name)
{
    const size_t suffixLength = sizeof(TemporarySuffix) - 1;
    if (name.size() <= suffixLength + 1 || name[0] != '.' ||
        name.compare(name.size() - suffixLength, suffixLength, TemporarySuffix) != 0)
        return false;
    // ... "." process id "-" counter ".partial"
    const size_t end = name.size() - suffixLength;
    const size_t dash = name.rfind('-', end - 1);
    if (dash == std::string::npos || !AllDigits(name, dash + 1, end))
        return false;
    const size_t dot = name.rfind('.', dash);
    return dot != std::string::npos && dot > 0 && AllDigits(name, dot + 1, dash);
}

} // namespace PAL
