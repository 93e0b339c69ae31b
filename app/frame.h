// The frame everything runs in: the registry of windows, event delivery, the event loops,
// how a window is built and how it goes, and the two ways the program ends.
//
// A window's life, in the order the functions run:
//   Load     LoadWindow (ui/window_loading.cpp) finds its WindowRegistry row; ActivateIfOpen
//            brings an open instance forward instead. BuildWindow holds events while
//            CreateWindowFromDefinition and CreateButtonFromDefinition (ui/window_layer.cpp)
//            make it, SetWindowIcon (ui/window_icons.cpp) gives it its icons; then it shows.
//   Modal    DisableOtherWindows (ui/window_loading.cpp) disables the other windows and
//            RunEventLoop(Modal) runs until the window is gone. Meanwhile an attempt to activate
//            a disabled window reaches OnActivate (window layer), which hands it to
//            RedirectActivation (ui/window_loading.cpp).
//   Close    Esc, Alt+F4 or the close box: WM_CLOSE -> OnCloseRequest: ReenableDisabledWindows,
//            DestroyWindow. Alt+F4 and the close box become WM_CLOSE in any message loop; from one
//            that runs inside a handler's call (the shell's start) the close is dropped, as a click
//            is. Esc is read only by our own loops (FilterKey in Deliver): inside another loop it
//            reaches the focused button, which ignores it.
//   Unload   UnloadWindow (ui/window_loading.cpp) marks the row destroyPending and posts
//            kDestroyRequest; once the handler has returned, ProcessDestroyRequest:
//            ReenableDisabledWindows, DestroyWindow.
//   Gone     WM_DESTROY -> DestroyIcons; WM_NCDESTROY -> OnWindowDestroyed: the row is reset,
//            the modal loop's marker cleared, and after the last window the main loop ends.
#pragma once

#include "app/fatal_error.h"
#include "ui/window_definition.h"

#include <windows.h>

constexpr int kWindowRowCount = 2;

// One live instance of a window; reset to {} when the window has been destroyed.
struct WindowInstance {
    HWND window;
    HWND parent;           // the owner a non-modal load was given, or null
    bool modal;            // still keeps other windows disabled
    bool destroyPending;
    bool activatedOnce;
    HWND rememberedFocus;  // the button that had the focus at the last deactivation
    HICON bigIcon;
    HICON smallIcon;
    struct DisabledWindow {
        HWND window;
        bool enabledBefore;
    } disabled[kWindowRowCount];  // in registry order
    int disabledCount;
};

struct WindowRow {
    const WindowDefinition* definition;
    WindowInstance instance;
};

extern WindowRow WindowRegistry[kWindowRowCount];
extern HWND HiddenOwner;
extern const WindowDefinition* ModalMarker;

WindowRow* RowOf(const WindowDefinition& definition);
bool IsLive(const WindowRow& row);
// The window of a definition while it is loaded, else null.
HWND LoadedWindow(const WindowDefinition& definition);

enum EventCode { kClick = 0, kCreated = 0, kMayClose = 1, kMoved = 3, kResized = 4 };
constexpr int kNoControl = -1;
// Delivers an event to its handler, unless events are held or it came from a message loop
// inside a running handler's call; true when a handler ran. A handler's own modal window
// runs one of the launcher's loops, so its input is delivered.
bool RaiseEvent(const WindowDefinition& window, int control, EventCode code);

enum class LoopMode { Main, Modal };
void RunEventLoop(LoopMode mode);
void ProcessWaitingMessages();

// Window loading: an open instance is restored or activated (true); one marked for
// destruction is destroyed at once (false, loading goes on).
bool ActivateIfOpen(WindowRow& row);
// Builds, fills and shows the window; false when the window or a button could not be made.
bool BuildWindow(WindowRow& row, HWND parent, bool modal);

// The private message that asks a window marked for destruction to destroy itself.
constexpr UINT kDestroyRequest = WM_APP + 0x65;
// Destroys an instance marked for destruction; does nothing for any other.
void ProcessDestroyRequest(WindowRow& row);
// A modal instance gives back the enabled state of the windows it disabled.
void ReenableDisabledWindows(WindowRow& row);

// Called by the window layer.
void OnCloseRequest(WindowRow& row);
void OnWindowDestroyed(WindowRow& row);

[[noreturn]] void EndProgram(UINT exitCode);

// Steps of start-up.
void CreateHiddenOwner();
void MakeDefinitionsReady();

// Start-up: prepares the process, shows the test panel and runs the main loop; does not return.
[[noreturn]] void StartUp();
