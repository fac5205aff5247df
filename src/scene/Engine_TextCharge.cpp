#include "Engine_TextCharge.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace Engine {

namespace {

// What the texts that exist hold of the budget.
std::atomic<uint64_t> g_textBudgetUsed{0};

// A whole number of bytes from the environment variable name, else fallback.
uint64_t ByteSetting(const char* name, uint64_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? value : fallback;
}

} // namespace

TextCharge::~TextCharge() { g_textBudgetUsed -= charged_; }

size_t TextCharge::Room(uint64_t bytesPerCharacter) const
{
    const uint64_t others = g_textBudgetUsed - charged_;
    const uint64_t left = TextBudget() > others ? TextBudget() - others : 0;
    return static_cast<size_t>(std::min<uint64_t>(left / bytesPerCharacter, Core::MaxTextBytes));
}

void TextCharge::Hold(size_t bytes, uint64_t bytesPerCharacter)
{
    g_textBudgetUsed -= charged_;
    charged_ = bytes * bytesPerCharacter;
    g_textBudgetUsed += charged_;
}

Core::String TextCharge::Keep(std::string_view text, uint64_t bytesPerCharacter)
{
    Core::String kept(Core::Utf8Prefix(text, Room(bytesPerCharacter)));
    Hold(kept.size(), bytesPerCharacter);
    return kept;
}

Core::File& TextCharge::Read(Core::File& file, Core::String& text, uint64_t bytesPerCharacter)
{
    Core::File::ReadString(file, text, Room(bytesPerCharacter));
    Hold(text.size(), bytesPerCharacter);
    return file;
}

uint64_t TextCharge::TextBudget()
{
    static const uint64_t budget = ByteSetting("ZORVEL_MAX_TEXT_BYTES", uint64_t{32} << 20);
    return budget;
}

uint64_t TextCharge::TextBudgetUsed() { return g_textBudgetUsed; }

} // namespace Engine
