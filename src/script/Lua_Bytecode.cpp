#include "Lua_Bytecode.h"

#include "PAL_FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace Script {

namespace {

// Layout of a Lua 5.1 chunk header: signature, version 0x51, format 0,
// endianness, then the sizes of int, size_t, Instruction and lua_Number, and
// the integral-number flag.
constexpr size_t HeaderSize = 12;
constexpr unsigned char Version = 0x51;
constexpr unsigned char OfficialFormat = 0;
constexpr unsigned char LittleEndian = 1;

// Constant tags in a chunk.
constexpr unsigned char TagNil = 0;
constexpr unsigned char TagBoolean = 1;
constexpr unsigned char TagNumber = 3;
constexpr unsigned char TagString = 4;

// Nested functions deeper than this are refused; the compiler itself stops
// far earlier, so only a damaged chunk reaches it.
constexpr int MaxNesting = 250;

// Byte offsets in a header: the sizes of int, size_t and Instruction.
constexpr size_t IntSizeAt = 7;
constexpr size_t SizeTSizeAt = 8;
constexpr size_t InstructionSizeAt = 9;

// The two instructions of a closure maker: CLOSURE 0 0 (register 0 gets a
// new closure of nested function 0) and RETURN 0 2 (returns register 0).
constexpr uint32_t MakeFirstNested = 36;
constexpr uint32_t ReturnFirstRegister = 30 | (2u << 23);

// Appends value as width little-endian bytes.
void AppendUnsigned(std::vector<unsigned char>& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

/// Reads one chunk and writes its stripped copy. Every read is checked
/// against the bytes that remain.
class Stripper {
public:
    Stripper(const unsigned char* data, size_t size, std::vector<unsigned char>& out)
        : data_(data), size_(size), out_(out)
    {
    }

    bool Run()
    {
        if (!CopyHeader())
            return false;
        if (!Function(0))
            return false;
        return pos_ == size_;
    }

private:
    bool CopyHeader()
    {
        if (size_ < HeaderSize || std::memcmp(data_, LUA_SIGNATURE, 4) != 0)
            return false;
        if (data_[4] != Version || data_[5] != OfficialFormat || data_[6] != LittleEndian)
            return false;
        intSize_ = data_[IntSizeAt];
        sizeTSize_ = data_[SizeTSizeAt];
        instructionSize_ = data_[InstructionSizeAt];
        numberSize_ = data_[10];
        if (intSize_ < 1 || intSize_ > 8 || sizeTSize_ < 1 || sizeTSize_ > 8)
            return false;
        return Copy(HeaderSize);
    }

    bool Function(int depth)
    {
        if (depth > MaxNesting)
            return false;
        // The source name goes: a stripped function has none.
        if (!SkipString())
            return false;
        WriteUnsigned(0, sizeTSize_);
        // Line defined, last line defined, then upvalue count, parameter
        // count, vararg flag and stack size (one byte each).
        if (!Copy(2 * intSize_ + 4))
            return false;
        if (!CopyCode() || !CopyConstants() || !CopyNested(depth))
            return false;
        return SkipDebug();
    }

    bool CopyCode()
    {
        uint64_t count = 0;
        if (!ReadCount(count) || !Fits(count, instructionSize_))
            return false;
        WriteUnsigned(count, intSize_);
        return Copy(count * instructionSize_);
    }

    bool CopyConstants()
    {
        uint64_t count = 0;
        if (!ReadCount(count) || !Fits(count, 1))
            return false;
        WriteUnsigned(count, intSize_);
        for (uint64_t i = 0; i < count; ++i) {
            if (!Fits(1, 1))
                return false;
            const unsigned char tag = data_[pos_];
            if (!Copy(1))
                return false;
            bool ok = false;
            switch (tag) {
            case TagNil: ok = true; break;
            case TagBoolean: ok = Copy(1); break;
            case TagNumber: ok = Copy(numberSize_); break;
            case TagString: ok = CopyString(); break;
            default: ok = false; break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    bool CopyNested(int depth)
    {
        uint64_t count = 0;
        if (!ReadCount(count) || !Fits(count, 1))
            return false;
        WriteUnsigned(count, intSize_);
        for (uint64_t i = 0; i < count; ++i) {
            if (!Function(depth + 1))
                return false;
        }
        return true;
    }

    // Line table, local variables (name, start pc, end pc) and upvalue names
    // are read past and written as three empty lists.
    bool SkipDebug()
    {
        uint64_t lines = 0;
        if (!ReadCount(lines) || !Skip(lines, intSize_))
            return false;
        uint64_t locals = 0;
        if (!ReadCount(locals) || !Fits(locals, 1))
            return false;
        for (uint64_t i = 0; i < locals; ++i) {
            if (!SkipString() || !Skip(2, intSize_))
                return false;
        }
        uint64_t upvalues = 0;
        if (!ReadCount(upvalues) || !Fits(upvalues, 1))
            return false;
        for (uint64_t i = 0; i < upvalues; ++i) {
            if (!SkipString())
                return false;
        }
        WriteUnsigned(0, intSize_);
        WriteUnsigned(0, intSize_);
        WriteUnsigned(0, intSize_);
        return true;
    }

    bool CopyString()
    {
        const size_t start = pos_;
        uint64_t length = 0;
        if (!ReadUnsigned(length, sizeTSize_) || !Fits(length, 1))
            return false;
        pos_ = start;
        return Copy(sizeTSize_ + length);
    }

    bool SkipString()
    {
        uint64_t length = 0;
        if (!ReadUnsigned(length, sizeTSize_))
            return false;
        return Skip(length, 1);
    }

    // A count is a signed int in the chunk; a negative one is damage.
    bool ReadCount(uint64_t& count)
    {
        uint64_t raw = 0;
        if (!ReadUnsigned(raw, intSize_))
            return false;
        const uint64_t signBit = uint64_t(1) << (intSize_ * 8 - 1);
        if (raw & signBit)
            return false;
        count = raw;
        return true;
    }

    bool ReadUnsigned(uint64_t& value, size_t width)
    {
        if (!Fits(1, width))
            return false;
        value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += width;
        return true;
    }

    void WriteUnsigned(uint64_t value, size_t width) { AppendUnsigned(out_, value, width); }

    // Whether count items of width bytes remain, without overflow.
    bool Fits(uint64_t count, size_t width) const
    {
        const uint64_t remaining = size_ - pos_;
        return width == 0 || count <= remaining / width;
    }

    bool Copy(uint64_t bytes)
    {
        if (!Fits(bytes, 1))
            return false;
        out_.insert(out_.end(), data_ + pos_, data_ + pos_ + bytes);
        pos_ += static_cast<size_t>(bytes);
        return true;
    }

    bool Skip(uint64_t count, size_t width)
    {
        if (!Fits(count, width))
            return false;
        pos_ += static_cast<size_t>(count * width);
        return true;
    }

    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
    std::vector<unsigned char>& out_;
    size_t intSize_ = 4;
    size_t sizeTSize_ = 8;
    size_t instructionSize_ = 4;
    size_t numberSize_ = 8;
};

// The one buffer that collects the bytes of a dump; emptied before and after
// every use. Only the main thread compiles scripts.
std::vector<unsigned char> dumpBuffer;

int AppendToDumpBuffer(lua_State*, const void* bytes, size_t size, void*)
{
    const unsigned char* first = static_cast<const unsigned char*>(bytes);
    dumpBuffer.insert(dumpBuffer.end(), first, first + size);
    return 0;
}

} // namespace

bool StripBytecode(const unsigned char* chunk, size_t size, std::vector<unsigned char>& out)
{
    out.clear();
    if (chunk == nullptr)
        return false;
    out.reserve(size);
    Stripper stripper(chunk, size, out);
    if (stripper.Run())
        return true;
    out.clear();
    return false;
}

bool DumpStripped(lua_State* L, std::vector<unsigned char>& out)
{
    out.clear();
    if (!lua_isfunction(L, -1) || lua_iscfunction(L, -1))
        return false;
    dumpBuffer.clear();
    const int status = lua_dump(L, AppendToDumpBuffer, nullptr);
    const bool stripped = status == 0 && StripBytecode(dumpBuffer.data(), dumpBuffer.size(), out);
    dumpBuffer.clear();
    return stripped;
}

bool MakeClosureMaker(const std::vector<unsigned char>& chunk, std::vector<unsigned char>& out)
{
    std::vector<unsigned char> checked;
    if (!StripBytecode(chunk.data(), chunk.size(), checked) || checked[InstructionSizeAt] != 4) {
        out.clear();
        return false;
    }
    const size_t intSize = checked[IntSizeAt];
    const size_t sizeTSize = checked[SizeTSizeAt];
    // A main function has no upvalues; anything else cannot be nested as is.
    if (checked[HeaderSize + sizeTSize + 2 * intSize] != 0) {
        out.clear();
        return false;
    }
    out.assign(checked.begin(), checked.begin() + HeaderSize);
    AppendUnsigned(out, 0, sizeTSize);               // no source name
    AppendUnsigned(out, 0, intSize);                 // line defined
    AppendUnsigned(out, 0, intSize);                 // last line defined
    out.insert(out.end(), {0, 0, 0, 2});             // upvalues, parameters, vararg, stack size
    AppendUnsigned(out, 2, intSize);
    AppendUnsigned(out, MakeFirstNested, 4);
    AppendUnsigned(out, ReturnFirstRegister, 4);
    AppendUnsigned(out, 0, intSize);                 // no constants
    AppendUnsigned(out, 1, intSize);                 // one nested function: the chunk
    out.insert(out.end(), checked.begin() + HeaderSize, checked.end());
    for (int list = 0; list < 3; ++list)
        AppendUnsigned(out, 0, intSize);             // no lines, locals or upvalue names
    return true;
}

namespace {

bool StartsWithSignature(const unsigned char* data, size_t size)
{
    const size_t length = std::strlen(LUA_SIGNATURE);
    return size >= length && std::memcmp(data, LUA_SIGNATURE, length) == 0;
}

} // namespace

int LoadFile(lua_State* L, const char* path)
{
    std::vector<unsigned char> bytes;
    if (!PAL::ReadWholeFile(path, bytes)) {
        lua_pushfstring(L, "cannot open %s: %s", path, std::strerror(errno));
        return LUA_ERRFILE;
    }
    const unsigned char* chunk = bytes.data();
    size_t size = bytes.size();
    if (size > 0 && chunk[0] == '#') {
        // Skip the first line; keep its line feed so line numbers hold.
        const void* end = std::memchr(chunk, '\n', size);
        const size_t skipped = end != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(end) - chunk) : size;
        chunk += skipped;
        size -= skipped;
        if (size > 0 && StartsWithSignature(chunk + 1, size - 1)) {
            ++chunk;
            --size;
        }
    }
    const std::string name = std::string("@") + path;
    return LoadBuffer(L, reinterpret_cast<const char*>(chunk), size, name.c_str());
}

int LoadBuffer(lua_State* L, const char* data, size_t size, const char* name)
{
    const auto* chunk = reinterpret_cast<const unsigned char*>(data);
    if (StartsWithSignature(chunk, size)) {
        std::vector<unsigned char> checked;
        if (!StripBytecode(chunk, size, checked)) {
            // Chunk names of files start with '@'; the message names the file.
            lua_pushfstring(L, "%s: damaged compiled chunk", name[0] == '@' ? name + 1 : name);
            return LUA_ERRSYNTAX;
        }
    }
    return luaL_loadbuffer(L, data, size, name);
}

} // namespace Script

