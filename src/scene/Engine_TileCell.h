#pragma once
#include <cstdint>

namespace Engine {

/// One cell of a tile map, two bytes: flags (bit 0 visible, bit 1
/// vertical flip, bit 2 horizontal flip) and the tile index of the bank's
/// sheet it shows, whose high nibble is the tile's sheet column and low
/// nibble its row.
struct TileCell {
    static constexpr uint8_t VisibleBit = 1;
    static constexpr uint8_t FlipVerticalBit = 2;
    static constexpr uint8_t FlipHorizontalBit = 4;

    uint8_t flags = 0;
    uint8_t index = 0;

    /// Hidden, unflipped tile 0.
    TileCell() = default;
    /// A visible, unflipped cell showing the tile.
    explicit TileCell(uint8_t tileIndex) : flags(VisibleBit), index(tileIndex) {}

    /// The tile index.
    uint8_t GetIndex() const { return index; }
};

} // namespace Engine
