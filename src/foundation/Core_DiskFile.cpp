#include "Core_DiskFile.h"

namespace Core {

DiskFile::DiskFile(const String& path, int mode) : size_(0), position_(0) { Open(path, mode); }

DiskFile::~DiskFile() = default;

void DiskFile::Open(const String& path, int mode)
{
    if (stream_.is_open())
        stream_.close();
    stream_.clear();
    size_ = 0;
    position_ = 0;
    ClearReadFailed();
    if (mode == ReadMode) {
        stream_.open(path.c_str(), std::ios::in | std::ios::binary);
        if (stream_.is_open()) {
            stream_.seekg(0, std::ios::end);
            const std::streamoff end = stream_.tellg();
            stream_.seekg(0, std::ios::beg);
            size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
    } else if (mode == WriteMode) {
        stream_.open(path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    }
}

bool DiskFile::HasFailed() const { return !stream_.is_open() || !stream_.good(); }

void DiskFile::Write(const void* data, int length)
{
    if (!data || length <= 0 || !stream_.is_open())
        return;
    stream_.write(static_cast<const char*>(data), length);
}

void DiskFile::Read(void* data, int length)
{
    if (length <= 0)
        return;
    if (!stream_.is_open()) {
        MarkReadFailed();
        return;
    }
    stream_.read(static_cast<char*>(data), length);
    const std::streamsize count = stream_.gcount();
    position_ += static_cast<uint64_t>(count);
    if (count < length)
        MarkReadFailed();
}

uint64_t DiskFile::GetRemaining() const
{
    if (HasReadFailed() || position_ >= size_)
        return 0;
    return size_ - position_;
}

} // namespace Core
