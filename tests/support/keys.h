// What a key does in either window with Shift held, the left Shift or the right: the tests'
// own statement of the design, which both windows' tests hold the launcher to.
#pragma once

#include "input.h"

#include <windows.h>

namespace support {

enum class WithShift {
    FocusBack,  // Shift+Tab: back through the Tab cycle
    Nothing,    // not taken as the key alone: the focused button ignores it
    Click,      // the focused button is clicked, as by the key alone
};

struct ShiftedKey {
    const char* name;
    WORD key;
    unsigned shift;  // kShift or kRightShift
    WithShift outcome;
};

// Either Shift is Shift. The key filter takes Tab with Shift, and Esc (which closes the window)
// and Enter only pressed alone: with Shift they reach the focused button, like the arrows, and
// the button ignores them. Space the filter never takes: the button clicks on it.
constexpr ShiftedKey kShiftedKeys[] = {
    {"left Shift+Tab", VK_TAB, kShift, WithShift::FocusBack},
    {"right Shift+Tab", VK_TAB, kRightShift, WithShift::FocusBack},
    {"left Shift+Esc", VK_ESCAPE, kShift, WithShift::Nothing},
    {"right Shift+Esc", VK_ESCAPE, kRightShift, WithShift::Nothing},
    {"left Shift+Enter", VK_RETURN, kShift, WithShift::Nothing},
    {"right Shift+Enter", VK_RETURN, kRightShift, WithShift::Nothing},
    {"left Shift+Left", VK_LEFT, kShift, WithShift::Nothing},
    {"right Shift+Left", VK_LEFT, kRightShift, WithShift::Nothing},
    {"left Shift+Right", VK_RIGHT, kShift, WithShift::Nothing},
    {"right Shift+Right", VK_RIGHT, kRightShift, WithShift::Nothing},
    {"left Shift+Up", VK_UP, kShift, WithShift::Nothing},
    {"right Shift+Up", VK_UP, kRightShift, WithShift::Nothing},
    {"left Shift+Down", VK_DOWN, kShift, WithShift::Nothing},
    {"right Shift+Down", VK_DOWN, kRightShift, WithShift::Nothing},
    {"left Shift+Space", VK_SPACE, kShift, WithShift::Click},
    {"right Shift+Space", VK_SPACE, kRightShift, WithShift::Click},
};

}  // namespace support
