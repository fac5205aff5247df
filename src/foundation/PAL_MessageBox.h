#pragma once
#include <vector>

namespace Core { class String; }

namespace PAL {

/// Icon kinds of a message box; any other value shows no icon.
namespace MessageBoxIcon {
constexpr int Information = 1;
constexpr int Warning = 2;
constexpr int Error = 3;
constexpr int Question = 4;
} // namespace MessageBoxIcon

/// Button codes of a message box; a button set is the sum of its codes.
namespace MessageBoxButton {
constexpr int Abort = 0;
constexpr int Cancel = 2;
constexpr int Continue = 4;
constexpr int Ignore = 8;
constexpr int No = 16;
constexpr int OK = 32;
constexpr int Retry = 64;
constexpr int TryAgain = 128;
constexpr int Yes = 256;
} // namespace MessageBoxButton

/// Shows a modal message box without an owner window and returns the code of
/// the pressed button. The recognised button sets are OK, OK + Cancel,
/// Abort + Retry + Ignore, Yes + No, Yes + No + Cancel, Retry + Cancel and
/// Cancel + TryAgain + Continue; any other set shows OK alone. A box closed
/// without a button, or one that cannot be shown, answers OK.
/// With ZORVEL_MESSAGE_BOX=stderr in the environment the caption and text go
/// to standard error and the default (first) button is answered at once.
int ShowMessageBox(const Core::String& caption, const Core::String& text, int icon, int buttons);

/// The buttons a box with the given button set shows, in order; the first is
/// the default.
std::vector<int> GetMessageBoxButtons(int buttons);

} // namespace PAL
