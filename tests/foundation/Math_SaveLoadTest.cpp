// The math value types in a Core::File: exact bytes, bit-exact round trips.
#include "Core_MemoryFile.h"
#include "Math_Circle2D.h"
#include "Math_Color.h"
#include "Math_LineSegment2D.h"
#include "Math_Matrix3x3.h"
#include "Math_Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using Core::File;
using Core::MemoryFile;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// Copying the bits keeps NaN payloads and the sign of zero, which float comparison would lose.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A quiet NaN with a payload, to see that the payload survives.
float NaNWithPayload()
{
    const uint32_t bits = 0x7FC12345u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The little-endian bytes of a sequence of floats.
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes;
    for (float value : values) {
        const uint32_t bits = Bits(value);
        // Shifts of 0, 8, 16 and 24 give the least significant byte first, the little-endian order
        // the file is expected to hold.
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
    }
    return bytes;
}

std::vector<uint8_t> FileBytes(const MemoryFile& file)
{
    const uint8_t* data = file.GetData();
    // GetData may be null when nothing is held; that compares as an empty vector.
    return data ? std::vector<uint8_t>(data, data + file.GetLength()) : std::vector<uint8_t>();
}

void ExpectSameBits(float actual, float expected)
{
    EXPECT_EQ(Bits(actual), Bits(expected));
}

} // namespace

TEST(MathSaveLoad, Vector2DAndPoint2D)
{
    // The samples cover signed zero, both infinities, a plain NaN and one with a payload, the
    // smallest denormal and the largest finite float.
    const float samples[][2] = {{1.5f, -2.25f}, {-0.0f, 0.0f}, {NaN, Inf}, {NaNWithPayload(), -Inf},
                                {std::numeric_limits<float>::denorm_min(), 3.4028235e38f}};
    for (const auto& sample : samples) {
        const Math::Vector2D value(sample[0], sample[1]);
        MemoryFile file;
        value.Save(&file);
        // Save and File::WriteVector2D append the same eight bytes one after the other, so the
        // file holds each sample twice.
        File::WriteVector2D(file, value);
        EXPECT_EQ(FileBytes(file), FloatBytes({sample[0], sample[1], sample[0], sample[1]}));

        Math::Vector2D viaLoad(7.0f, 7.0f);
        Math::Point2D viaFile(7.0f, 7.0f);
        // Reading starts from the beginning even though the file was just written, with no read
        // failure, so reads and writes keep separate positions; Load takes the first copy and
        // ReadVector2D the second.
        viaLoad.Load(&file);
        File::ReadVector2D(file, viaFile);
        for (const Math::Vector2D& read : {viaLoad, viaFile}) {
            ExpectSameBits(read.x, sample[0]);
            ExpectSameBits(read.y, sample[1]);
        }
        EXPECT_FALSE(file.HasReadFailed());
    }
}

TEST(MathSaveLoad, Color)
{
    const Math::Color colour(-0.0f, NaNWithPayload(), 1.0f, 0.25f);
    MemoryFile file;
    // WriteColor returns the file, so the calls chain, and two colours of four floats make 32
    // bytes.
    File::WriteColor(File::WriteColor(file, colour), Math::Color(1, 2, 3, 4));
    EXPECT_EQ(file.GetLength(), 32);
    EXPECT_EQ(FileBytes(file), FloatBytes({-0.0f, NaNWithPayload(), 1.0f, 0.25f, 1, 2, 3, 4}));

    Math::Color read;
    Math::Color second;
    // ReadColor also returns the file and reads the colours back in the order they were written.
    File::ReadColor(File::ReadColor(file, read), second);
    ExpectSameBits(read.r, -0.0f);
    ExpectSameBits(read.g, NaNWithPayload());
    ExpectSameBits(read.b, 1.0f);
    ExpectSameBits(read.a, 0.25f);
    EXPECT_EQ(second.a, 4.0f);
}

TEST(MathSaveLoad, Circle2DAndLineSegment2D)
{
    const Math::Circle2D circle({-0.0f, 2.5f}, NaN);
    const Math::LineSegment2D segment({1, 2}, {-0.0f, Inf});
    MemoryFile file;
    circle.Save(&file);
    segment.Save(&file);
    // The circle writes its centre and then its radius, the segment pointA and then pointB: seven
    // floats with no header.
    EXPECT_EQ(FileBytes(file), FloatBytes({-0.0f, 2.5f, NaN, 1, 2, -0.0f, Inf}));

    Math::Circle2D readCircle;
    Math::LineSegment2D readSegment;
    readCircle.Load(&file);
    readSegment.Load(&file);
    ExpectSameBits(readCircle.center.x, -0.0f);
    ExpectSameBits(readCircle.center.y, 2.5f);
    ExpectSameBits(readCircle.radius, NaN);
    ExpectSameBits(readSegment.pointA.x, 1.0f);
    ExpectSameBits(readSegment.pointB.x, -0.0f);
    ExpectSameBits(readSegment.pointB.y, Inf);
}

TEST(MathSaveLoad, Matrices)
{
    Math::Matrix3x3 m3;
    Math::Matrix4x4 m4;
    for (int i = 0; i < 9; ++i)
        m3.m[i] = 0.5f * static_cast<float>(i) - 1.0f;
    m3.m[3] = -0.0f;
    m3.m[8] = NaNWithPayload();
    for (int i = 0; i < 16; ++i)
        m4.m[i] = 1.25f * static_cast<float>(i);
    m4.m[0] = -0.0f;
    m4.m[15] = NaN;

    MemoryFile file;
    m3.Save(&file);
    File::WriteMatrix4x4(file, m4);
    // 9 and 16 floats of 4 bytes each, written in m order with nothing between them.
    EXPECT_EQ(file.GetLength(), 36 + 64);
    std::vector<uint8_t> expected = FloatBytes({m3.m[0], m3.m[1], m3.m[2], m3.m[3], m3.m[4], m3.m[5], m3.m[6],
                                           m3.m[7], m3.m[8]});
    for (float element : m4.m) {
        const std::vector<uint8_t> bytes = FloatBytes({element});
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(FileBytes(file), expected);

    Math::Matrix3x3 read3;
    Math::Matrix4x4 read4;
    read3.Load(&file);
    File::ReadMatrix4x4(file, read4);
    for (int i = 0; i < 9; ++i)
        ExpectSameBits(read3.m[i], m3.m[i]);
    for (int i = 0; i < 16; ++i)
        ExpectSameBits(read4.m[i], m4.m[i]);
    EXPECT_FALSE(file.HasReadFailed());
}

TEST(MathSaveLoad, TruncatedFilesReadAsZeros)
{
    MemoryFile vectorFile;
    Core::File::WriteInt32(vectorFile, 2.5f);
    Math::Vector2D v(7.0f, 7.0f);
    // Only one value comes before the end, so reading y fails; the test expects y to be 0 rather
    // than its old 7, and the failure flag to be set.
    v.Load(&vectorFile);
    EXPECT_EQ(v.x, 2.5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_TRUE(vectorFile.HasReadFailed());

    // A matrix block cut short comes back all zero, not half read.
    Math::Matrix4x4 m;
    MemoryFile matrixFile;
    File::WriteMatrix4x4(matrixFile, m);
    // The file sees only the first 60 of the 64 bytes, one float short.
    MemoryFile shortFile(matrixFile.GetData(), 60);
    Math::Matrix4x4 read;
    File::ReadMatrix4x4(shortFile, read);
    EXPECT_TRUE(shortFile.HasReadFailed());
    // The 15 floats that were present are dropped too; without that, the identity's 1s would show.
    for (float element : read.m)
        EXPECT_EQ(element, 0.0f);
}
