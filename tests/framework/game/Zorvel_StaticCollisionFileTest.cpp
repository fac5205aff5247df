// The layer's static-collision text file: layout, separators, z bytes, the C
// locale and files that end early or hold garbage.
#include "Zorvel_StaticCollisionFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <stdexcept>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace {

using Zorvel::StaticCollisionFile;

// Wraps the text in a string stream and returns Read's own result, so each case can check both the
// success flag and the records that were kept.
bool ReadText(StaticCollisionFile& file, const std::string& text)
{
    std::istringstream stream(text);
    return file.Read(stream);
}

TEST(StaticCollisionFile, ReadsSegmentsThenCirclesInFileOrder)
{
    StaticCollisionFile file;
    // The two segment records use different separators, commas and then semicolons with spaces
    // around them. The second record's z field 258.7 must come out as 2. Circles follow the
    // segments, with their count on a line of its own.
    ASSERT_TRUE(ReadText(file, "Segments 2\n10,20,300,20,0,7\n 1.5 ; -2 ; 3 ; 4 ; 258.7 ; 9\n"
                               "Circles\n1\n150 , 80 , 25 , 1 , 0\n"));
    ASSERT_EQ(file.Segments().size(), 2u);
    const auto& s = file.Segments()[0];
    EXPECT_EQ(s.a.x, 10.0f);
    EXPECT_EQ(s.a.y, 20.0f);
    EXPECT_EQ(s.b.x, 300.0f);
    EXPECT_EQ(s.b.y, 20.0f);
    EXPECT_EQ(s.z, 0);
    EXPECT_EQ(s.userId, 7u);
    EXPECT_EQ(file.Segments()[1].a.x, 1.5f);
    EXPECT_EQ(file.Segments()[1].a.y, -2.0f);
    EXPECT_EQ(file.Segments()[1].z, 2);
    EXPECT_EQ(file.Segments()[1].userId, 9u);
    ASSERT_EQ(file.Circles().size(), 1u);
    const auto& c = file.Circles()[0];
    EXPECT_EQ(c.centre.x, 150.0f);
    EXPECT_EQ(c.centre.y, 80.0f);
    EXPECT_EQ(c.radius, 25.0f);
    EXPECT_EQ(c.z, 1);
    EXPECT_EQ(c.userId, 0u);
}

TEST(StaticCollisionFile, CountsOfZeroOrLessReadNoRecords)
{
    StaticCollisionFile file;
    // The whole file sits on one line, so line breaks are not needed between counts and records.
    // The circle record has five fields, and the last one is the user id 3.
    EXPECT_TRUE(ReadText(file, "Segments 0 Circles 1 5,6,7,8,3"));
    EXPECT_TRUE(file.Segments().empty());
    ASSERT_EQ(file.Circles().size(), 1u);
    EXPECT_EQ(file.Circles()[0].userId, 3u);

    StaticCollisionFile negative;
    // The section labels are not fixed words: "S" and "C" here and "Lines" in the file-path test
    // are all accepted.
    EXPECT_TRUE(ReadText(negative, "S -4 C -1"));
    EXPECT_TRUE(negative.Segments().empty());
    EXPECT_TRUE(negative.Circles().empty());
}

TEST(StaticCollisionFile, ZIsTruncatedThroughSixtyFourBitsToItsLowByte)
{
    // 258.7 truncates to 258, and its low byte is 258 - 256 = 2. 300 gives 44 the same way, and -1
    // gives 255 as the low byte of its two's complement.
    EXPECT_EQ(StaticCollisionFile::ZByte(258.7), 2);
    EXPECT_EQ(StaticCollisionFile::ZByte(-1.0), 255);
    // -0.9 truncates toward zero, so it gives 0 and not 255.
    EXPECT_EQ(StaticCollisionFile::ZByte(-0.9), 0);
    EXPECT_EQ(StaticCollisionFile::ZByte(300.0), 44);
    // These two pin the results for a value beyond 64 bits and for NaN.
    EXPECT_EQ(StaticCollisionFile::ZByte(1e30), 255);
    EXPECT_EQ(StaticCollisionFile::ZByte(std::nan("")), 0);
}

TEST(StaticCollisionFile, TruncatedOrMalformedFilesKeepTheRecordsBeforeTheFault)
{
    struct Case { const char* text; size_t segments; size_t circles; };
    const Case cases[] = {
        {"", 0, 0},
        {"Segments", 0, 0},
        {"Segments x", 0, 0},
        {"Segments 3 1,2,3,4,5,6", 1, 0},           // count larger than the records
        {"Segments 1 1,2,3,4,5", 0, 0},             // record cut before the user id
        {"Segments 1 1 2 3 4 5 6", 0, 0},           // whitespace is no separator
        {"Segments 1 1,2,3,4,5,6 Circles", 1, 0},
        {"Segments 1 1,2,3,4,5,6 Circles 2 1,2,3,4,5 1,2,x", 1, 1},
        {"Segments 2000000000 1,2,3,4,5,6", 1, 0},  // a huge count is not trusted
    };
    for (const Case& c : cases) {
        StaticCollisionFile file;
        // Every case must report failure and still keep the records read before the fault, which
        // the two counts check.
        EXPECT_FALSE(ReadText(file, c.text)) << c.text;
        EXPECT_EQ(file.Segments().size(), c.segments) << c.text;
        EXPECT_EQ(file.Circles().size(), c.circles) << c.text;
    }
}

TEST(StaticCollisionFile, NumbersAreReadInTheCLocaleWhateverTheGlobalLocale)
{
    // A locale with a decimal comma, when the machine has one.
    std::locale previous;
    // When this locale is not installed, its constructor throws and the test runs under the
    // unchanged global locale.
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
    }
    StaticCollisionFile file;
    std::istringstream stream("S 0 C 1 1.5;2.25;3.75;0;1");
    const bool read = file.Read(stream);
    // The locale is restored before any assertion, because a failing ASSERT returns at once and
    // would leave the decimal-comma locale in place for later tests.
    std::locale::global(previous);
    ASSERT_TRUE(read);
    ASSERT_EQ(file.Circles().size(), 1u);
    EXPECT_EQ(file.Circles()[0].centre.x, 1.5f);
    EXPECT_EQ(file.Circles()[0].radius, 3.75f);
}

TEST(StaticCollisionFile, ReadsAFileByPathAndRefusesAMissingOne)
{
    const std::string path = ::testing::TempDir() + "static_collision.txt";
    // The file is written in text mode into gtest's temporary folder and is removed after reading,
    // before the missing-file case runs.
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("Lines 1\n0,0,10,0,1,2\nCircles 0\n", out);
    std::fclose(out);

    StaticCollisionFile file;
    EXPECT_TRUE(file.ReadFile(path.c_str()));
    EXPECT_EQ(file.Segments().size(), 1u);
    std::remove(path.c_str());

    StaticCollisionFile missing;
    // A file that cannot be opened gives false and leaves the segment list empty.
    EXPECT_FALSE(missing.ReadFile((path + ".none").c_str()));
    EXPECT_TRUE(missing.Segments().empty());
}

} // namespace
