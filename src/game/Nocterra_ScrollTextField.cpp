#include "Nocterra_ScrollTextField.h"

#include "Core_ClassRegistry.h"
#include "Engine_Text.h"
#include "Nocterra_GameScriptTable.h"

#include <string>

namespace {

Core::Object* NewScrollTextField()
{
    return CORE_NEW ScrollTextField();
}

const Core::ClassRegistration registration(ScrollTextField::ScriptClassName, &NewScrollTextField);

const bool tableFilled = (FillGameScriptTable(ScrollTextField::ScriptMethods, Zorvel::Text::ScriptMethods), true);

// Removes the first line of text with its line feed; nothing when the text
// has no line feed.
void DropFirstLine(std::string& text)
{
    const size_t feed = text.find('\n');
    if (feed != std::string::npos)
        text.erase(0, feed + 1);
}

// The newest part of text within room bytes: the whole lines that fit, or,
// when the last line alone does not, its end (see Core::Utf8Suffix).
std::string_view Newest(std::string_view text, size_t room)
{
    if (text.size() <= room)
        return text;
    const size_t feed = text.find('\n', text.size() - room - 1);
    return feed != std::string_view::npos ? text.substr(feed + 1) : Core::Utf8Suffix(text, room);
}

} // namespace

int32_t ScrollTextField::messageLineCount = ScrollTextField::MaxMessageLines;

ScrollTextField::ScrollTextField(lua_State* L) : GameClass(L)
{
}

void ScrollTextField::AppendMessage(const Core::String& message, int32_t lines)
{
    const int32_t added = lines + 1;
    const Core::String current = TextString();
    std::string text(current.data(), current.size());
    if (messageLineCount + added > MaxMessageLines) {
        for (int32_t i = messageLineCount + added - MaxMessageLines; i > 0; --i)
            DropFirstLine(text);
        messageLineCount = MaxMessageLines - added;
    }
    text += "\n\n";
    text.append(message.data(), message.size());
    messageLineCount += added;
    // A log with no room left for the message lets its oldest lines go.
    ChangeText(Core::String(Newest(text, TextNode()->TextRoom())));
}
