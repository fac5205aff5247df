// libFuzzer target for the stream framing parser. The first two input bytes
// choose the length cap and the size of the pieces the rest arrives in; the
// messages handed on must be exactly the input cut into whole frames, each
// with a length between the header size and the cap.
#include "Network_Engine.h"
#include "Network_Zor_Stream_Buffer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t cap = Network::kFrameHeaderSize + data[0] * 4u;
    const size_t piece = 1 + data[1] % 32;
    data += 2;
    size -= 2;
    Network::Zor_Stream_Buffer buffer(cap);
    std::vector<uint8_t*> messages;
    size_t checked = 0;
    for (size_t offset = 0; offset < size; offset += piece) {
        const size_t count = size - offset < piece ? size - offset : piece;
        const bool valid = buffer.Append(data + offset, count, messages);
        for (uint8_t* message : messages) {
            const uint32_t length = Network::FrameTotalLength(message);
            if (length < Network::kFrameHeaderSize || length > cap || checked + length > offset + count ||
                std::memcmp(message, data + checked, length) != 0)
                std::abort();
            checked += length;
        }
        Network::FreeMessageBlocks(messages);
        if (!valid)
            return 0;
        if (checked + buffer.Buffered() != offset + count)
            std::abort();
    }
    return 0;
}
