/*
 * Reads a disk file as a Core::File, or writes one through a replacement file that takes the
 * path's place only on a successful Close. Open resets the size, position and fail states. Read
 * tracks the position against the size taken at open, so that GetRemaining can bound counts. Write
 * records the errno of the first failing write for Close to report.
 */
#include "Core_DiskFile.h"

#include "PAL_FileSystem.h"

#include <cerrno>
#include <sys/types.h>

namespace Core {

DiskFile::DiskFile(const String& path, int mode) : size_(0), position_(0) { Open(path, mode); }

DiskFile::~DiskFile() { Close(); }

bool DiskFile::Close()
{
    bool closed = false;
    // A stream owned by the replacement means the file was opened for writing.
    if (file_ != nullptr && file_ == replacement_.GetStream()) {
        if (failed_) {
            replacement_.Abandon();
            // Set after Abandon, so the caller sees the recorded write error, or EIO when that
            // error was zero.
            errno = writeError_ != 0 ? writeError_ : EIO;
        } else {
            closed = replacement_.Commit();
        }
    } else if (file_ != nullptr) {
        closed = std::fclose(file_) == 0;
    }
    file_ = nullptr;
    return closed;
}

void DiskFile::Abandon()
{
    if (file_ != nullptr && file_ == replacement_.GetStream())
        replacement_.Abandon();
    else if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
}

void DiskFile::Open(const String& path, int mode)
{
    Close();
    failed_ = false;
    writeError_ = 0;
    size_ = 0;
    position_ = 0;
    ClearReadFailed();
    if (mode == ReadMode) {
        file_ = PAL::OpenFile(path.c_str(), "rb");
        if (file_ != nullptr && fseeko(file_, 0, SEEK_END) == 0) {
            const off_t end = ftello(file_);
            // An ftello error (-1) gives size 0, as does a failed seek to the end, so GetRemaining
            // answers 0 and CheckCount refuses any non-zero count.
            size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
            failed_ = fseeko(file_, 0, SEEK_SET) != 0;
        }
    } else if (mode == WriteMode) {
        file_ = replacement_.Open(path.c_str());
    }
}

bool DiskFile::HasFailed() const { return file_ == nullptr || failed_; }

void DiskFile::Write(const void* data, int length)
{
    if (!data || length <= 0 || file_ == nullptr)
        return;
    if (std::fwrite(data, 1, static_cast<size_t>(length), file_) != static_cast<size_t>(length) && !failed_) {
        failed_ = true;
        writeError_ = errno;
    }
}

void DiskFile::Read(void* data, int length)
{
    if (length <= 0)
        return;
    // A file that fell short or refused a count reads nothing more.
    if (file_ == nullptr || failed_ || HasReadFailed()) {
        MarkReadFailed();
        return;
    }
    const size_t count = std::fread(data, 1, static_cast<size_t>(length), file_);
    position_ += count;
    if (count < static_cast<size_t>(length)) {
        failed_ = true;
        MarkReadFailed();
    }
}

uint64_t DiskFile::GetRemaining() const
{
    // The position check keeps the unsigned subtraction from wrapping.
    if (HasReadFailed() || position_ >= size_)
        return 0;
    return size_ - position_;
}

} // namespace Core
