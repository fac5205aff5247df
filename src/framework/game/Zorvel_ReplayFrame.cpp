/*
 * Stores replay frames as a flat run of bytes. Each device gets a presence byte, then its record:
 * a code count, the raw code bytes, a state count and five bytes per state. A 12-byte tail closes
 * the frame. Reading follows the same order and checks each count against the file before sizing a
 * vector, so a damaged count fails the read instead of sizing an allocation.
 */
#include "Zorvel_ReplayFrame.h"

namespace Zorvel {

namespace {

// Bytes of the fields that always close a frame: mouse x, mouse y, time step.
constexpr uint64_t FrameTailBytes = 12;

void WriteRecord(Core::File& file, const ReplayInputRecord& record)
{
    // Example: a keyboard record with two codes takes 4 + 2 + 4 + 2 × 5 = 20 bytes.
    Core::File::WriteInt32(file, static_cast<uint32_t>(record.codes.size()));
    if (!record.codes.empty())
        file.Write(record.codes.data(), static_cast<int>(record.codes.size()));
    Core::File::WriteInt32(file, static_cast<uint32_t>(record.states.size()));
    for (const Input::KeyState& state : record.states) {
        unsigned char bytes[5];
        state.Write(bytes);
        file.Write(bytes, 5);
    }
}

bool ReadRecord(Core::File& file, ReplayInputRecord& record)
{
    uint32_t codeCount = 0;
    Core::File::ReadInt32(file, codeCount);
    if (!file.CheckCount(codeCount, 1))
        return false;
    record.codes.resize(codeCount);
    if (codeCount != 0)
        file.Read(record.codes.data(), static_cast<int>(codeCount));
    uint32_t stateCount = 0;
    Core::File::ReadInt32(file, stateCount);
    if (!file.CheckCount(stateCount, 5))
        return false;
    record.states.resize(stateCount);
    for (Input::KeyState& state : record.states) {
        unsigned char bytes[5] = {};
        file.Read(bytes, 5);
        state.Read(bytes);
    }
    return !file.HasReadFailed();
}

// Reads a presence byte and, when it is set, one input record.
bool ReadOptionalRecord(Core::File& file, bool& present, std::unique_ptr<ReplayInputRecord>& record)
{
    Core::File::ReadByte(file, present);
    // Clearing first keeps a reused frame from holding a record when its presence byte is now
    // unset.
    record.reset();
    if (!present)
        return !file.HasReadFailed();
    record = std::make_unique<ReplayInputRecord>();
    return ReadRecord(file, *record);
}

} // namespace

void ReplayFrame::Write(Core::File& file) const
{
    Core::File::WriteByte(file, hasKeyboard);
    if (hasKeyboard)
        WriteRecord(file, *keyboardInput);
    Core::File::WriteByte(file, hasMouse);
    if (hasMouse)
        WriteRecord(file, *mouseInput);
    Core::File::WriteInt32(file, mouse.x);
    Core::File::WriteInt32(file, mouse.y);
    Core::File::WriteInt32(file, timeStep);
}

bool ReplayFrame::Read(Core::File& file)
{
    if (!ReadOptionalRecord(file, hasKeyboard, keyboardInput))
        return false;
    if (!ReadOptionalRecord(file, hasMouse, mouseInput))
        return false;
    // The tail is checked as one 12-byte unit before any of its three fields is read.
    if (!file.CheckCount(1, FrameTailBytes))
        return false;
    Core::File::ReadInt32(file, mouse.x);
    Core::File::ReadInt32(file, mouse.y);
    Core::File::ReadInt32(file, timeStep);
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(timeStep >= 0.0f && timeStep <= MaxTimeStep))
        file.RefuseValue();
    return !file.HasReadFailed();
}

} // namespace Zorvel
