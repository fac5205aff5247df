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
/// was made): the game's texts share TextBudget() bytes among themselves,
/// whatever scripts hold; a script's texts have what the game's leave of
/// it. A saved game keeps who paid for each text and is judged as the game
/// made it (see RoomInFile). The charge is given back when the holder ends;
/// it is never copied.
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
    /// The most bytes a text read from file may hold: as the game made a
    /// saved game's texts, each maker's within TextBudget() among its own
    /// (a script's text could have been made while the game's held little,
    /// and the game's may grow past what the scripts' leave), so the room
    /// the holder's maker's other holders leave, at most Core::MaxTextBytes.
    /// The game's own state (Core::File::IsOwnState) has Core::MaxTextBytes.
    size_t RoomInFile(const Core::File& file, uint64_t bytesPerCharacter) const;
    /// Charges a text of bytes at bytesPerCharacter a byte in place of what
    /// it held.
    void Hold(size_t bytes, uint64_t bytesPerCharacter);
    /// The text's first Room() bytes (see Core::Utf8Prefix), held in place
    /// of what it held.
    Core::String Keep(std::string_view text, uint64_t bytesPerCharacter);
    /// Writes text, the one the holder holds, as Core::File::WriteString
    /// does, its length marked with ScriptMadeMark when a script pays for
    /// the holder.
    void Write(Core::File& file, const Core::String& text) const;
    /// Reads a text Write wrote (a text Core::File::WriteString wrote is
    /// the game's) into text: the holder is then paid for by the maker the
    /// file names, and holds the text, read as Core::File::ReadString does
    /// within RoomInFile() (a longer one fails the read).
    Core::File& Read(Core::File& file, Core::String& text, uint64_t bytesPerCharacter);
    /// What this holder holds of the budget.
    uint64_t Charged() const { return charged_; }
    /// Who pays for the holder.
    Core::Maker Payer() const { return payer_; }

    /// The bit of a saved text's length that says a script paid for it (no
    /// text comes near that length).
    static constexpr uint32_t ScriptMadeMark = 0x80000000u;

    /// The bytes all texts together may hold at once: the setting
    /// ZORVEL_MAX_TEXT_BYTES, else 32 MiB. Read at its first use.
    static uint64_t TextBudget();
    /// What the texts that exist now hold of TextBudget(), all of them and
    /// those one maker pays for.
    static uint64_t TextBudgetUsed();
    static uint64_t TextBudgetUsed(Core::Maker payer);

private:
    // The most bytes left at bytesPerCharacter when others hold others.
    static size_t Left(uint64_t others, uint64_t bytesPerCharacter);
    // The holder is paid for by payer from now on, what it holds included.
    void PaidBy(Core::Maker payer);

    Core::Maker payer_ = Core::MakerScope::Current();
    uint64_t charged_ = 0;
};

} // namespace Engine
