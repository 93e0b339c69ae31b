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

extern const WindowDefinition 窗口_测试面板;
extern const WindowDefinition 窗口_平台选择;
