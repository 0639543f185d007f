#pragma once
// Window properties a window sets (SetProp) before it is first shown, read by the desktop
// back end when it makes the window's desktop counterpart.
#include "platform/win/WinDef.h"

// A top-level window owned by a form: the back end manages it as a utility window
// transient for its owner (no taskbar entry, above its owner only), however its styles read.
inline constexpr LPCSTR kUtilityWindowHint = "LormUtilityWindow";
