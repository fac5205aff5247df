/*
 * Tracks how many text bytes game-made and script-made texts hold, in two atomic counters, one per
 * payer. Each TextCharge adds its charge to its payer's counter, and takes it back when it
 * re-holds, changes payer or ends. Room and RoomInFile turn the other holders' totals into a byte
 * count. Keep and Read bound a text by that count, and then Hold charges what was kept.
 */
#include "Engine_TextCharge.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace Engine {

namespace {

// What the texts that exist hold of the budget, by who pays for them.
std::atomic<uint64_t> g_textBudgetUsed[2] = {0, 0};

std::atomic<uint64_t>& UsedBy(Core::Maker payer)
{
    return g_textBudgetUsed[payer == Core::Maker::Script ? 1 : 0];
}

// A whole number of bytes from the environment variable name, else fallback.
uint64_t ByteSetting(const char* name, uint64_t fallback)
{
    // An unset or empty variable, or one with anything after its digits, gives the fallback: "64"
    // gives 64, "64k" gives the fallback.
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? value : fallback;
}

} // namespace

TextCharge::~TextCharge() { UsedBy(payer_) -= charged_; }

size_t TextCharge::Left(uint64_t others, uint64_t bytesPerCharacter)
{
    // Clamps at zero when the others already hold the whole budget. With 1000 bytes left at 100 a
    // byte the result is 10, and it is never more than Core::MaxTextBytes.
    const uint64_t left = TextBudget() > others ? TextBudget() - others : 0;
    return static_cast<size_t>(std::min<uint64_t>(left / bytesPerCharacter, Core::MaxTextBytes));
}

size_t TextCharge::Room(uint64_t bytesPerCharacter) const
{
    // The game's texts never lose room to a script's; a script's share the
    // rest with every other script's.
    uint64_t shared = UsedBy(Core::Maker::Game);
    if (payer_ == Core::Maker::Script)
        shared += UsedBy(Core::Maker::Script);
    // The holder's own charge is taken off, so the text it holds now counts as room it can reuse.
    return Left(shared - charged_, bytesPerCharacter);
}

size_t TextCharge::RoomInFile(const Core::File& file, uint64_t bytesPerCharacter) const
{
    if (file.IsOwnState())
        return Core::MaxTextBytes;
    return Left(UsedBy(payer_) - charged_, bytesPerCharacter);
}

void TextCharge::Hold(size_t bytes, uint64_t bytesPerCharacter)
{
    std::atomic<uint64_t>& used = UsedBy(payer_);
    used -= charged_;
    charged_ = bytes * bytesPerCharacter;
    used += charged_;
}

Core::String TextCharge::Keep(std::string_view text, uint64_t bytesPerCharacter)
{
    Core::String kept(Core::Utf8Prefix(text, Room(bytesPerCharacter)));
    Hold(kept.size(), bytesPerCharacter);
    return kept;
}

void TextCharge::Write(Core::File& file, const Core::String& text) const
{
    const uint32_t mark = payer_ == Core::Maker::Script ? ScriptMadeMark : 0;
    // The top bit carries the payer and the low bits the length; Read strips the bit off again.
    Core::File::WriteInt32(file, static_cast<uint32_t>(text.size()) | mark);
    if (!text.empty())
        file.Write(text.data(), static_cast<int>(text.size()));
}

Core::File& TextCharge::Read(Core::File& file, Core::String& text, uint64_t bytesPerCharacter)
{
    uint32_t length = 0;
    Core::File::ReadInt32(file, length);
    // The payer is set before RoomInFile is asked, since the room comes from that payer's counter.
    PaidBy((length & ScriptMadeMark) != 0 ? Core::Maker::Script : Core::Maker::Game);
    Core::File::ReadStringBytes(file, text, length & ~ScriptMadeMark, RoomInFile(file, bytesPerCharacter));
    Hold(text.size(), bytesPerCharacter);
    return file;
}

void TextCharge::PaidBy(Core::Maker payer)
{
    UsedBy(payer_) -= charged_;
    payer_ = payer;
    UsedBy(payer_) += charged_;
}

uint64_t TextCharge::TextBudget()
{
    static const uint64_t budget = ByteSetting("ZORVEL_MAX_TEXT_BYTES", uint64_t{32} << 20);
    return budget;
}

uint64_t TextCharge::TextBudgetUsed()
{
    return TextBudgetUsed(Core::Maker::Game) + TextBudgetUsed(Core::Maker::Script);
}

uint64_t TextCharge::TextBudgetUsed(Core::Maker payer) { return UsedBy(payer); }

} // namespace Engine
