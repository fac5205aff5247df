#include "Nocterra_ScrollTextField.h"

#include "Core_ClassRegistry.h"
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
    ChangeText(Core::String(std::string_view(text)));
}
