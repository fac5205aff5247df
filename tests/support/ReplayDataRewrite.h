#pragma once
// Replay data as a Game writes it, rewritten frame by frame: for tests of
// what a replay file from elsewhere may hold.
#include "Core_MemoryFile.h"
#include "Zorvel_ReplayFrame.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ReplayTest {

/// The replay data with change applied to every frame (with its index), or
/// nothing when the data does not read back whole.
inline std::vector<char> WithFrames(const std::vector<char>& data,
                                    const std::function<void(uint32_t, Zorvel::ReplayFrame&)>& change)
{
    Core::MemoryFile in(data.data(), static_cast<int>(data.size()));
    Core::MemoryFile out;
    uint32_t count = 0;
    Core::File::ReadInt32(in, count);
    Core::File::WriteInt32(out, count);
    for (uint32_t i = 0; i < count; ++i) {
        Zorvel::ReplayFrame frame;
        if (!frame.Read(in))
            return {};
        change(i, frame);
        frame.Write(out);
    }
    return std::vector<char>(out.GetData(), out.GetData() + out.GetLength());
}

} // namespace ReplayTest
