#pragma once
#include "Core_File.h"
#include "Core_MakerScope.h"
#include "Core_String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {

/// What one holder of a text (a scene text, a control, a list item) holds
/// of the texts' budget, each byte counted with what its holder lays it out
/// into. A holder is paid for by whoever made it (Core::MakerScope when it
/// was made): the game's texts, however they came in, share TextBudget()
/// bytes among themselves, whatever scripts hold; a script's texts have
/// what the game's leave of it. The charge is given back when the holder
/// ends; it is never copied.
class TextCharge {
public:
    /// A holder paid for by the current maker, holding nothing yet.
    TextCharge() = default;
    TextCharge(const TextCharge&) = delete;
    TextCharge& operator=(const TextCharge&) = delete;
    ~TextCharge();

    /// The most bytes of text the holder may hold now at bytesPerCharacter
    /// a byte: Core::MaxTextBytes, or less where the other holders it
    /// shares with (the game's, and for a script's also the scripts') leave
    /// less of TextBudget().
    size_t Room(uint64_t bytesPerCharacter) const;
    /// Charges a text of bytes at bytesPerCharacter a byte in place of what
    /// it held.
    void Hold(size_t bytes, uint64_t bytesPerCharacter);
    /// The text's first Room() bytes (see Core::Utf8Prefix), held in place
    /// of what it held.
    Core::String Keep(std::string_view text, uint64_t bytesPerCharacter);
    /// Reads a saved text into text as Core::File::ReadString does, within
    /// Room() (a longer one fails the read), and holds what text then is.
    Core::File& Read(Core::File& file, Core::String& text, uint64_t bytesPerCharacter);
    /// What this holder holds of the budget.
    uint64_t Charged() const { return charged_; }
    /// Who pays for the holder.
    Core::Maker Payer() const { return payer_; }

    /// The bytes all texts together may hold at once: the setting
    /// ZORVEL_MAX_TEXT_BYTES, else 32 MiB. Read at its first use.
    static uint64_t TextBudget();
    /// What the texts that exist now hold of TextBudget(), all of them and
    /// those one maker pays for.
    static uint64_t TextBudgetUsed();
    static uint64_t TextBudgetUsed(Core::Maker payer);

private:
    const Core::Maker payer_ = Core::MakerScope::Current();
    uint64_t charged_ = 0;
};

} // namespace Engine
