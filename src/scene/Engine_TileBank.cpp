/*
 * Keeps a tile sheet reference and 256 per-index animation lists, and writes and reads them as one
 * record. The record is the sheet's name trimmed to its TileMaps-relative part, then each list's
 * count and frames. The class registry creates banks by name, so a saved bank can be rebuilt empty
 * and then filled by Load.
 */
#include "Engine_TileBank.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_ResourceTexture.h"

#include <algorithm>

namespace Engine {

namespace {

Core::Object* NewTileBank() { return CORE_NEW TileBank(); }

const Core::ClassRegistration g_tileBankRegistration("Engine::TileBank", &NewTileBank);

// Bytes of one saved tile frame: the tile index and the delay.
constexpr uint64_t SavedFrameBytes = 5;

} // namespace

TileBank::TileBank() = default;

TileBank::TileBank(const Core::ObjectPtr& sheet) : sheet_(sheet) {}

TileBank::~TileBank() = default;

Core::String TileBank::SavedSheetName(const Core::String& fileName)
{
    // Names built on this system use '/', names from elsewhere '\'.
    const size_t backslash = fileName.rfind("\\TileMaps");
    const size_t slash = fileName.rfind("/TileMaps");
    size_t at = Core::String::npos;
    if (backslash != Core::String::npos)
        at = backslash;
    if (slash != Core::String::npos && (at == Core::String::npos || slash > at))
        at = slash;
    // Example: "data/maps/TileMaps/grass.png" gives "TileMaps/grass.png"; where both separators
    // occur, the later match wins.
    return at == Core::String::npos ? fileName : Core::String(fileName.substr(at + 1));
}

void TileBank::Save(Core::File* file)
{
    Core::File::WriteString(*file, SavedSheetName(TextureFileName(sheet_)));
    for (const FrameList& frames : animations_) {
        // All 256 counts are written, 0 for an index without animation, so Load can read them by
        // position.
        Core::File::WriteInt32(*file, static_cast<uint32_t>(frames.size()));
        for (const TileFrame& frame : frames) {
            Core::File::WriteByte(*file, frame.index);
            Core::File::WriteInt32(*file, frame.delay);
        }
    }
}

void TileBank::Load(Core::File* file)
{
    // Everything is read aside and taken only when the whole record could
    // be read.
    Core::String sheetName;
    Core::File::ReadString(*file, sheetName);
    std::vector<FrameList> loaded(animations_, animations_ + TileCount);
    for (FrameList& frames : loaded) {
        uint32_t count = 0;
        Core::File::ReadInt32(*file, count);
        // A count the file cannot supply stops the load before any room is reserved for it.
        if (!file->CheckCount(count, SavedFrameBytes))
            return;
        frames.reserve(frames.size() + count);
        for (uint32_t i = 0; i < count; ++i) {
            TileFrame frame;
            Core::File::ReadByte(*file, frame.index);
            Core::File::ReadInt32(*file, frame.delay);
            frames.push_back(frame);
        }
    }
    if (file->HasReadFailed())
        return;
    // The lists and the sheet are taken only after every read check has passed; the sheet is
    // loaded last.
    std::move(loaded.begin(), loaded.end(), animations_);
    sheet_ = LoadResourceTexture(sheetName, false);
}

const char* TileBank::GetClassName() const { return "Engine::TileBank"; }

int TileBank::GetSize() const { return static_cast<int>(sizeof(TileBank)); }

void TileBank::SetAnimation(uint8_t index, const FrameList& frames) { animations_[index] = frames; }

} // namespace Engine
