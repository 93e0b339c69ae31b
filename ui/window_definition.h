// Windows are data: a window definition lists the window's properties and its buttons.
#pragma once

#include <windows.h>

#include <cstddef>

using ClickHandler = void (*)();

enum class HorizontalAlignment { Left, Centre, Right };
enum class VerticalAlignment { Top, Centre, Bottom };

// Names are for people reading the code and its tests; captions are what the technician sees.
struct ButtonDefinition {
    const char* name;
    const wchar_t* caption;
    int left, top, width, height;  // client coordinates of the window
    bool visible;
    bool enabled;
    bool tabStop;
    int tabOrder;
    bool defaultButton;
    HorizontalAlignment horizontalAlignment;
    VerticalAlignment verticalAlignment;
    ClickHandler click;
};

// The common push button: visible, enabled, a tab stop of order 0, caption centred.
constexpr ButtonDefinition PlainButton(const char* name, const wchar_t* caption, int left, int top,
                                       int width, int height, ClickHandler click)
{
    return {name, caption, left, top, width, height, true, true, true, 0, false,
            HorizontalAlignment::Centre, VerticalAlignment::Centre, click};
}

enum class StartPosition { AsStored, CentredOnScreen };

// The client area is painted in the system's 3D face colour, looked up at each paint.
constexpr COLORREF kSystemFaceColour = CLR_INVALID;

struct WindowDefinition {
    const char* name;
    const wchar_t* caption;
    int left, top;       // screen position, used only when not centred
    int width, height;   // outer size, frame and title bar included
    StartPosition startPosition;
    bool visible;
    bool enabled;
    // The border is always fixed: the window cannot be resized.
    bool controlBox;
    bool minimiseBox;
    bool maximiseBox;
    bool movable;
    COLORREF background;
    const unsigned char* icon;  // an ICO file
    std::size_t iconLength;
    bool escCloses;
    bool enterMovesFocus;
    bool shownInTaskBar;
    bool alwaysOnTop;
    const ButtonDefinition* buttons;
    int buttonCount;
};

// The common window: centred on the screen, fixed in size, with a close box and nothing else,
// movable, in the face colour, closed by Esc, with a task-bar button of its own unless it is
// opened modally.
constexpr WindowDefinition PlainWindow(const char* name, const wchar_t* caption, int width, int height,
                                       const unsigned char* icon, std::size_t iconLength,
                                       const ButtonDefinition* buttons, std::size_t buttonCount)
{
    return {name, caption, 50, 50, width, height, StartPosition::CentredOnScreen,
            /* visible */ true, /* enabled */ true,
            /* controlBox */ true, /* minimiseBox */ false, /* maximiseBox */ false, /* movable */ true,
            kSystemFaceColour, icon, iconLength,
            /* escCloses */ true, /* enterMovesFocus */ false, /* shownInTaskBar */ true, /* alwaysOnTop */ false,
            buttons, static_cast<int>(buttonCount)};
}

constexpr int kMaxButtons = 16;

// Control ids follow definition order: 100, 110, 120, ...
constexpr int kFirstControlId = 100;
constexpr int kControlIdStep = 10;
constexpr int ControlId(int buttonIndex) { return kFirstControlId + kControlIdStep * buttonIndex; }

// Button indices in Tab cycle order: by Tab order, ties broken with the later-defined first.
// Only tab stops are listed; returns how many were written to order.
constexpr int TabCycleOrder(const ButtonDefinition* buttons, int count, int* order)
{
    int written = 0;
    for (int i = count - 1; i >= 0; --i) {  // later-defined first among equals
        if (!buttons[i].tabStop)
            continue;
        int at = written++;
        while (at > 0 && buttons[order[at - 1]].tabOrder > buttons[i].tabOrder) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = i;
    }
    return written;
}

// The button that has the focus when its window first shows: the first of the Tab cycle, or -1.
template <std::size_t Count>
constexpr int FirstInTabCycle(const ButtonDefinition (&buttons)[Count])
{
    int order[Count] = {};
    return TabCycleOrder(buttons, static_cast<int>(Count), order) > 0 ? order[0] : -1;
}

// For a table's static checks: the button that the control id names has this name.
template <std::size_t Count>
constexpr bool IdNamesButton(const ButtonDefinition (&buttons)[Count], int controlId, const char* name)
{
    const int row = (controlId - kFirstControlId) / kControlIdStep;
    if (row < 0 || static_cast<std::size_t>(row) >= Count || ControlId(row) != controlId)
        return false;
    const char* own = buttons[row].name;
    while (*own != '\0' && *own == *name) {
        ++own;
        ++name;
    }
    return *own == *name;
}

extern const WindowDefinition 窗口_测试面板;
extern const WindowDefinition 窗口_平台选择;
