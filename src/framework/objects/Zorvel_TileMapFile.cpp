// TileMap: reading the tile-map text file.
#include "Zorvel_TileMap.h"

#include "Zorvel_TileBank.h"
#include "Core_TileMapTextReader.h"

#include <vector>

namespace Zorvel {

namespace {

// Label lengths of the file's lines.
constexpr size_t HeaderLabels[4] = {3, 3, 5, 12};
constexpr size_t PositionLabel = 4;
constexpr size_t FrameCountLabel = 5;
constexpr size_t DelaysLabel = 11;
constexpr size_t FrameIndicesLabel = 13;
constexpr size_t CollisionLabel = 4;
constexpr size_t PlacementsLabel = 12;

// Terminators of a single number and of a number of a list.
const char* const EndOfLine = "\n";
const char* const EndOfListItem = " \n";

// A label, then count numbers of a list (count 0 reads none).
template <class T, class ReadOne>
bool ReadList(Core::TileMapTextReader& reader, size_t label, int32_t count, std::vector<T>& values, ReadOne readOne)
{
    if (!reader.Skip(label))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        T value{};
        if (!readOne(value))
            return false;
        values.push_back(value);
    }
    return true;
}

// One tile entry of the file; its animation is given to the bank when it
// has more than one frame and every frame names an entry already read.
bool ReadEntry(Core::TileMapTextReader& reader, std::vector<TileBankEntry>& entries, TileBank* bank)
{
    int32_t column = 0, row = 0, frameCount = 0;
    if (!reader.SkipLine() || !reader.Skip(PositionLabel) || !reader.ReadInt(" ", column) ||
        !reader.ReadInt(EndOfLine, row) || !reader.Skip(FrameCountLabel) || !reader.ReadInt(EndOfLine, frameCount))
        return false;
    entries.emplace_back(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    std::vector<float> delays;
    std::vector<int32_t> frameIndices;
    std::vector<int32_t> collisionValues;
    auto readFloat = [&reader](float& v) { return reader.ReadFloat(EndOfListItem, v); };
    auto readInt = [&reader](int32_t& v) { return reader.ReadInt(EndOfListItem, v); };
    if (!ReadList(reader, DelaysLabel, frameCount, delays, readFloat) ||
        !ReadList(reader, FrameIndicesLabel, frameCount, frameIndices, readInt) ||
        !ReadList(reader, CollisionLabel, frameCount, collisionValues, readInt))
        return false;
    if (frameCount > 1 && bank != nullptr) {
        TileBank::EntryList frames;
        for (int32_t index : frameIndices) {
            if (index < 0 || static_cast<size_t>(index) >= entries.size())
                break;
            frames.push_back(entries[static_cast<size_t>(index)]);
        }
        if (frames.size() == frameIndices.size())
            bank->AddAnimation(entries.back(), frames, delays);
    }
    return reader.Skip(1);
}

} // namespace

// Nothing read from the file sizes anything: counts only bound loops that
// each consume text, so the end of the text ends them.
bool TileMap::ReadMapFile(const Core::String& fileName, TileBank* bank)
{
    Core::TileMapTextReader reader;
    if (!reader.Open(fileName))
        return false;
    int32_t header[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!reader.Skip(HeaderLabels[i]) || !reader.ReadInt(EndOfLine, header[i]))
            return false;
    }
    if (!reader.Skip(1))
        return false;
    std::vector<TileBankEntry> entries;
    for (int32_t k = 0; k < header[3]; ++k) {
        if (!ReadEntry(reader, entries, bank))
            return false;
    }
    int32_t placements = 0;
    if (!reader.Skip(PlacementsLabel) || !reader.ReadInt(EndOfLine, placements))
        return false;
    for (int32_t i = 0; i < placements; ++i) {
        int32_t x = 0, y = 0, a = 0, b = 0;
        if (!reader.Skip(1) || !reader.ReadInt(",", x) || !reader.ReadInt(",", y) || !reader.ReadInt(",", a) ||
            !reader.ReadInt(")", b))
            return false;
        const auto column = static_cast<uint32_t>(x);
        const auto row = static_cast<uint32_t>(y);
        PlaceTile(column, row, TileBankEntry(static_cast<uint8_t>(a), static_cast<uint8_t>(b)));
        ChangeTileVisible(column, row, true);
        // The line feed after the last placement may be missing.
        if (!reader.Skip(1) && i + 1 < placements)
            return false;
    }
    return true;
}

} // namespace Zorvel
