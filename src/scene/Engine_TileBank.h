#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_TileFrame.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// A tile set: one tile sheet (a texture of 16 x 16 square tiles, 256 in
/// all) and, per tile index, an optional animation: the tiles shown in turn
/// in place of that index, each for its delay. An empty list means the
/// index is not animated.
class TileBank : public Core::Object {
public:
    using FrameList = std::vector<TileFrame>;
    static constexpr int TileCount = 256;

    /// 256 empty lists, no sheet (the class registry's form, filled by
    /// Load).
    TileBank();
    /// 256 empty lists and a reference to the sheet (a Renderer::ITexture).
    explicit TileBank(const Core::ObjectPtr& sheet);
    ~TileBank() override;

    /// The sheet's name from its last "TileMaps" folder on (the whole name
    /// without one), then per tile index the frame count and each frame's
    /// tile and delay.
    void Save(Core::File* file) override;
    /// Reads what Save wrote and loads the sheet, without mipmaps, from the
    /// rendering application's resource folder. A file that ends early or
    /// counts more frames than it holds changes nothing; a sheet name that
    /// leaves the folder leaves the bank without a sheet.
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Replaces the animation of one tile index.
    void SetAnimation(uint8_t index, const FrameList& frames);
    /// The animation of one tile index.
    const FrameList& GetAnimation(uint8_t index) const { return animations_[index]; }
    /// A new reference to the sheet (empty when there is none).
    Core::ObjectPtr GetTexture() const { return sheet_; }

    /// The part of a sheet's file name that Save writes: from just after
    /// the separator of its last "\TileMaps" (or "/TileMaps") on, else all
    /// of it.
    static Core::String SavedSheetName(const Core::String& fileName);

private:
    FrameList animations_[TileCount];
    Core::ObjectPtr sheet_;
};

} // namespace Engine
