/*
 * Shows a modal message box through SDL, or writes the caption and text to standard error when the
 * environment asks for that. ShowMessageBox turns a button sum into an ordered list of codes with
 * GetMessageBoxButtons. It then either answers the first code at once or passes the list to
 * ShowSDLBox. ShowSDLBox builds SDL's button data from that list and maps the pressed button's id
 * back to its code.
 */
#include "PAL_MessageBox.h"

#include "Core_String.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PAL {

namespace {

bool MessagesGoToStandardError()
{
    // Only the exact value "stderr" counts; an unset variable or any other value shows a real box.
    const char* mode = std::getenv("ZORVEL_MESSAGE_BOX");
    return mode && std::strcmp(mode, "stderr") == 0;
}

void WriteToStandardError(const char* caption, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

const char* ButtonText(int code)
{
    switch (code) {
    case MessageBoxButton::Abort: return "Abort";
    case MessageBoxButton::Cancel: return "Cancel";
    case MessageBoxButton::Continue: return "Continue";
    case MessageBoxButton::Ignore: return "Ignore";
    case MessageBoxButton::No: return "No";
    case MessageBoxButton::Retry: return "Retry";
    case MessageBoxButton::TryAgain: return "Try Again";
    case MessageBoxButton::Yes: return "Yes";
    // OK itself and any code outside the table both come here.
    default: return "OK";
    }
}

Uint32 IconFlags(int icon)
{
    switch (icon) {
    case MessageBoxIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Question: return SDL_MESSAGEBOX_INFORMATION; // SDL has no question icon
    // An unknown icon value gives no icon flag, so SDL shows a plain box.
    default: return 0;
    }
}

// Return picks the first button; Escape picks Cancel, or OK in a plain box.
Uint32 ButtonFlags(const std::vector<int>& codes, size_t index)
{
    // For {Yes, No, Cancel}, Yes takes Return and Cancel takes Escape; a lone {OK} takes both
    // keys.
    Uint32 flags = index == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    const int code = codes[index];
    if (code == MessageBoxButton::Cancel || (codes.size() == 1 && code == MessageBoxButton::OK))
        flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    return flags;
}

int ShowSDLBox(const char* caption, const char* text, int icon, const std::vector<int>& codes)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < codes.size(); ++i)
        buttons.push_back({ButtonFlags(codes, i), codes[i], ButtonText(codes[i])});
    SDL_MessageBoxData box{};
    box.flags = IconFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    // An id that matches no code, such as this starting -1 left unchanged, falls through the loop
    // below and answers OK.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // The text must not be lost when no box can be shown.
        WriteToStandardError(caption, text);
        return MessageBoxButton::OK;
    }
    for (int code : codes) {
        if (code == pressed)
            return code;
    }
    return MessageBoxButton::OK;
}

} // namespace

std::vector<int> GetMessageBoxButtons(int buttons)
{
    using namespace MessageBoxButton;
    switch (buttons) {
    // The case labels are sums of codes, for example Yes + No is 272. Abort is 0, so Abort + Retry
    // + Ignore gives the same 72 as Retry + Ignore.
    case OK + Cancel: return {OK, Cancel};
    case Abort + Retry + Ignore: return {Abort, Retry, Ignore};
    case Yes + No: return {Yes, No};
    case Yes + No + Cancel: return {Yes, No, Cancel};
    case Retry + Cancel: return {Retry, Cancel};
    case Cancel + TryAgain + Continue: return {Cancel, TryAgain, Continue};
    default: return {OK};
    }
}

int ShowMessageBox(const Core::String& caption, const Core::String& text, int icon, int buttons)
{
    const std::vector<int> codes = GetMessageBoxButtons(buttons);
    if (MessagesGoToStandardError()) {
        WriteToStandardError(caption.c_str(), text.c_str());
        // The list is never empty, since even the default case yields {OK}.
        return codes.front();
    }
    return ShowSDLBox(caption.c_str(), text.c_str(), icon, codes);
}

} // namespace PAL
