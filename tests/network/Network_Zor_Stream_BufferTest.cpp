/*
 * Tests Zor_Stream_Buffer, which rebuilds framed messages from a byte stream. Each frame starts
 * with a header written by WriteFrameHeader that holds a kind and the total length, header
 * included. Append takes any slice of bytes and pushes each completed message into a vector as a
 * block that the caller frees with FreeMessageBlocks. ReadStream pulls bytes from a descriptor and
 * returns true when the stream must be closed: the peer has gone or a length is impossible.
 * Buffered reports the bytes held back and Capacity the storage behind them.
 */
#include "Network_Engine.h"
#include "Network_Zor_Stream_Buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Network::Zor_Stream_Buffer;

// The length written is the whole frame: "hello" gives 8 + 5 = 13.
std::vector<uint8_t> FramedBytes(uint32_t kind, const std::string& payload)
{
    std::vector<uint8_t> frame(Network::kFrameHeaderSize + payload.size());
    Network::WriteFrameHeader(frame.data(), kind, static_cast<uint32_t>(frame.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + Network::kFrameHeaderSize);
    return frame;
}

// The payloads of taken messages as text; frees them.
std::vector<std::string> Payloads(std::vector<uint8_t*>& messages)
{
    std::vector<std::string> texts;
    for (uint8_t* message : messages) {
        const uint32_t length = Network::FrameTotalLength(message);
        // Payloads takes the header as 8 bytes, so the payload is the total length minus 8,
        // starting at offset 8.
        texts.emplace_back(reinterpret_cast<const char*>(message) + 8, length - 8);
    }
    // The vector must come back empty, since tests reuse it after this call.
    Network::FreeMessageBlocks(messages);
    return texts;
}

TEST(ZorStreamBuffer, EverySplitPointOfTwoMessagesGivesBothWholeAndInOrder)
{
    std::vector<uint8_t> stream = FramedBytes(1, "hello");
    const std::vector<uint8_t> second = FramedBytes(2, "");
    stream.insert(stream.end(), second.begin(), second.end());
    const std::vector<uint8_t> third = FramedBytes(3, "xyz");
    stream.insert(stream.end(), third.begin(), third.end());
    // The stream is 13 + 8 + 11 = 32 bytes; split runs from 0 to 32 inclusive, so either Append
    // may get zero bytes, and a split can fall inside any header.
    for (size_t split = 0; split <= stream.size(); ++split) {
        Zor_Stream_Buffer buffer;
        std::vector<uint8_t*> messages;
        ASSERT_TRUE(buffer.Append(stream.data(), split, messages));
        ASSERT_TRUE(buffer.Append(stream.data() + split, stream.size() - split, messages));
        EXPECT_EQ(Payloads(messages), (std::vector<std::string>{"hello", "", "xyz"})) << "split at " << split;
        EXPECT_EQ(buffer.Buffered(), 0u);
    }
}

TEST(ZorStreamBuffer, MessageIsHandedOnOnlyAfterItsLastByte)
{
    const std::vector<uint8_t> frame = FramedBytes(7, std::string(20, 'p'));
    Zor_Stream_Buffer buffer;
    std::vector<uint8_t*> messages;
    // 3 + 5 bytes complete the 8-byte header but none of the 20-byte payload, so nothing is handed
    // on until the last 20 bytes arrive.
    buffer.Append(frame.data(), 3, messages);
    buffer.Append(frame.data() + 3, 5, messages);
    EXPECT_TRUE(messages.empty());
    buffer.Append(frame.data() + 8, 20, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Network::FrameMessageKind(messages[0]), 7u);
    Network::FreeMessageBlocks(messages);
}

TEST(ZorStreamBuffer, IncompleteThirdMessageStaysBufferedAtTheStart)
{
    std::vector<uint8_t> stream = FramedBytes(1, "a");
    const std::vector<uint8_t> second = FramedBytes(2, "bb");
    const std::vector<uint8_t> third = FramedBytes(3, "cccc");
    stream.insert(stream.end(), second.begin(), second.end());
    // The frames are 9, 10 and 12 bytes long; only 10 bytes of the third are sent, its header plus
    // two payload bytes, which Buffered then reports.
    stream.insert(stream.end(), third.begin(), third.begin() + 10);
    Zor_Stream_Buffer buffer;
    std::vector<uint8_t*> messages;
    ASSERT_TRUE(buffer.Append(stream.data(), stream.size(), messages));
    EXPECT_EQ(Payloads(messages), (std::vector<std::string>{"a", "bb"}));
    EXPECT_EQ(buffer.Buffered(), 10u);
    buffer.Append(third.data() + 10, third.size() - 10, messages);
    EXPECT_EQ(Payloads(messages), (std::vector<std::string>{"cccc"}));
}

TEST(ZorStreamBuffer, LengthsAPeerCannotMeanBreakTheStream)
{
    const uint32_t cap = 64;
    // Lengths 0, 1 and 7 cannot even hold the header, and 65 and 0xFFFFFFFF exceed the 64-byte
    // cap. Each makes Append return false, yet the whole "ok" frame before it is still handed on
    // and nothing stays buffered.
    for (uint32_t length : {0u, 1u, 7u, cap + 1, 0xFFFFFFFFu}) {
        std::vector<uint8_t> stream = FramedBytes(1, "ok");
        uint8_t header[8];
        Network::WriteFrameHeader(header, 9, length);
        stream.insert(stream.end(), header, header + 8);
        Zor_Stream_Buffer buffer(cap);
        std::vector<uint8_t*> messages;
        EXPECT_FALSE(buffer.Append(stream.data(), stream.size(), messages)) << "length " << length;
        EXPECT_EQ(Payloads(messages), (std::vector<std::string>{"ok"})) << "length " << length;
        EXPECT_EQ(buffer.Buffered(), 0u);
    }
    Zor_Stream_Buffer buffer(cap);
    std::vector<uint8_t*> messages;
    // 56 payload bytes plus the header make exactly 64, which the cap still allows.
    const std::vector<uint8_t> largest = FramedBytes(1, std::string(cap - 8, 'z'));
    EXPECT_TRUE(buffer.Append(largest.data(), largest.size(), messages));
    EXPECT_EQ(messages.size(), 1u);
    Network::FreeMessageBlocks(messages);
}

class StreamPair : public testing::Test {
protected:
    // socketpair gives two connected stream ends; TearDown closes only the ends still >= 0, so a
    // test that closes one itself sets it to -1.
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
    void TearDown() override
    {
        for (int end : ends_)
            if (end >= 0)
                close(end);
    }
    int ends_[2] = {-1, -1};
};

TEST_F(StreamPair, ReadStreamReportsPeerCloseAfterHandingOnWhatArrived)
{
    const std::vector<uint8_t> frame = FramedBytes(4, "last");
    ASSERT_EQ(write(ends_[1], frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    close(ends_[1]);
    ends_[1] = -1;
    Zor_Stream_Buffer buffer;
    std::vector<uint8_t*> messages;
    // The first read hands on "last" and returns false; only the next read, which finds the peer
    // gone, returns true.
    EXPECT_FALSE(buffer.ReadStream(ends_[0], messages));
    EXPECT_EQ(Payloads(messages), (std::vector<std::string>{"last"}));
    EXPECT_TRUE(buffer.ReadStream(ends_[0], messages));
}

TEST_F(StreamPair, ReadStreamWithNothingYetIsNotClosed)
{
    Zor_Stream_Buffer buffer;
    std::vector<uint8_t*> messages;
    // With nothing written and the peer still open, this test can only finish if ReadStream
    // returns without waiting for data.
    EXPECT_FALSE(buffer.ReadStream(ends_[0], messages));
    EXPECT_TRUE(messages.empty());
}

TEST_F(StreamPair, ReadStreamClosesOnAnImpossibleLength)
{
    uint8_t header[8];
    // A length of 3 is shorter than the header itself, so ReadStream asks for the stream to be
    // closed.
    Network::WriteFrameHeader(header, 1, 3);
    ASSERT_EQ(write(ends_[1], header, 8), 8);
    Zor_Stream_Buffer buffer;
    std::vector<uint8_t*> messages;
    EXPECT_TRUE(buffer.ReadStream(ends_[0], messages));
}

TEST_F(StreamPair, ABufferGrownForALargeMessageShrinksOnceItIsDone)
{
    // A message of 900 KiB arrives in pieces; the buffer grows to hold it
    // and gives the memory back once it has been handed on.
    const std::vector<uint8_t> large = FramedBytes(1, std::string(900 * 1024, 'L'));
    const std::vector<uint8_t> small = FramedBytes(2, "next");
    Zor_Stream_Buffer buffer;
    std::vector<uint8_t*> messages;
    size_t written = 0;
    size_t grownTo = 0;
    while (written < large.size()) {
        // 900 KiB + 8 bytes in 32 KiB pieces is 29 writes, the last one short.
        const size_t part = std::min<size_t>(32 * 1024, large.size() - written);
        ASSERT_EQ(write(ends_[1], large.data() + written, part), static_cast<ssize_t>(part));
        written += part;
        // Reads until every written byte is buffered or the frame is complete; a failed ASSERT
        // inside the loop ends the test.
        while (buffer.Buffered() < written && messages.empty())
            ASSERT_FALSE(buffer.ReadStream(ends_[0], messages));
        grownTo = std::max(grownTo, buffer.Capacity());
    }
    ASSERT_EQ(messages.size(), 1u);
    Network::FreeMessageBlocks(messages);
    EXPECT_GE(grownTo, 900u * 1024u);
    // Once the large frame is handed on, capacity must fall back to 128 KiB or less, and the next
    // small frame must still read correctly.
    EXPECT_LE(buffer.Capacity(), 128u * 1024u) << "the frame is done: the buffer shrinks";
    ASSERT_EQ(write(ends_[1], small.data(), small.size()), static_cast<ssize_t>(small.size()));
    ASSERT_FALSE(buffer.ReadStream(ends_[0], messages));
    EXPECT_EQ(Payloads(messages), (std::vector<std::string>{"next"}));
}

} // namespace
