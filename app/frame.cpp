#include "app/frame.h"

#include "launch/tool_launcher.h"
#include "ui/window_layer.h"

#include <ole2.h>

#include <initializer_list>

WindowRow WindowRegistry[kWindowRowCount];
HWND HiddenOwner = nullptr;
const WindowDefinition* ModalMarker = nullptr;

namespace {

unsigned eventHold = 0;
unsigned handlersRunning = 0;
// How many handlers ran when the innermost of the launcher's own message loops began. A message
// that reaches a window while more run comes from a loop inside a handler's call (Windows'
// shell start runs one while it works): input taken there would run a handler, or destroy a
// window, under the handler that is still running.
unsigned ownLoopLevel = 0;
bool mainLoopEntered = false;
bool oleInitialised = false;
void (*endHook)() = nullptr;

void StartHook() {}
void EndHook() {}

const wchar_t kHiddenOwnerClass[] = L"VantrellHiddenOwner";
const wchar_t kFatalCaption[] = L"Vantrell";
const wchar_t kStartupFailed[] = L"无法创建程序窗口，程序无法继续运行。";

bool QuitPending()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

bool InsideForeignLoop()
{
    return handlersRunning != ownLoopLevel;
}

// Marks a message loop of the launcher's own for as long as it lives: input it hands on is
// for the handlers that run from it.
class OwnLoop {
public:
    OwnLoop() : outer_(ownLoopLevel) { ownLoopLevel = handlersRunning; }
    ~OwnLoop() { ownLoopLevel = outer_; }
    OwnLoop(const OwnLoop&) = delete;
    OwnLoop& operator=(const OwnLoop&) = delete;

private:
    unsigned outer_;
};

void Deliver(MSG& msg)
{
    if (FilterKey(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

void CreateHiddenOwner()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kHiddenOwnerClass;
    RegisterClassW(&windowClass);
    HiddenOwner = CreateWindowExW(WS_EX_TOOLWINDOW, kHiddenOwnerClass, L"", 0, 0, 0, 0, 0, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
}

void MakeDefinitionsReady()
{
    // The definitions are constant data of the program, so they can always be read.
    WindowRegistry[0] = {&窗口_测试面板, {}};
    WindowRegistry[1] = {&窗口_平台选择, {}};
}

WindowRow* RowOf(const WindowDefinition& definition)
{
    for (WindowRow& row : WindowRegistry)
        if (row.definition == &definition)
            return &row;
    return nullptr;
}

bool IsLive(const WindowRow& row)
{
    return row.instance.window != nullptr;
}

HWND LoadedWindow(const WindowDefinition& definition)
{
    const WindowRow* row = RowOf(definition);
    return row != nullptr ? row->instance.window : nullptr;
}

bool RaiseEvent(const WindowDefinition& window, int control, EventCode code)
{
    // Dropped, not kept for later: while a window is built or the program ends, and while a
    // handler waits in a call that hands on messages itself.
    if (eventHold > 0 || InsideForeignLoop())
        return false;
    // Only button clicks are bound; the window's own events have no handlers.
    if (control == kNoControl || code != kClick || control >= window.buttonCount)
        return false;
    ClickHandler handler = window.buttons[control].click;
    if (handler == nullptr)
        return false;
    ++handlersRunning;
    handler();
    --handlersRunning;
    return true;
}

void ProcessWaitingMessages()
{
    OwnLoop own;
    MSG msg;
    while (!QuitPending() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        Deliver(msg);
}

void RunEventLoop(LoopMode mode)
{
    OwnLoop own;
    MSG msg;
    for (;;) {
        if (mode == LoopMode::Modal && (ModalMarker == nullptr || QuitPending()))
            return;
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            if (mode == LoopMode::Modal)
                PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends on it
            return;
        }
        if (got == -1)
            return;
        Deliver(msg);
    }
}

bool ActivateIfOpen(WindowRow& row)
{
    if (!IsLive(row))
        return false;
    if (row.instance.destroyPending) {
        ProcessDestroyRequest(row);
        return false;
    }
    if (IsIconic(row.instance.window))
        ShowWindow(row.instance.window, SW_RESTORE);
    else
        SetActiveWindow(row.instance.window);
    return true;
}

bool BuildWindow(WindowRow& row, HWND parent, bool modal)
{
    const WindowDefinition& definition = *row.definition;
    ProcessWaitingMessages();
    ++eventHold;

    HWND window = CreateWindowFromDefinition(row, parent, modal);
    bool built = window != nullptr;
    for (int i = 0; built && i < definition.buttonCount; ++i) {
        HWND button = CreateButtonFromDefinition(window, definition.buttons[i], ControlId(i));
        built = button != nullptr;
    }
    if (!built) {
        if (window != nullptr)
            DestroyWindow(window);  // leave no half-built window behind
        --eventHold;
        return false;
    }
    for (int i = 0; i < definition.buttonCount; ++i)
        ShowWindow(GetDlgItem(window, ControlId(i)), definition.buttons[i].visible ? SW_SHOWNA : SW_HIDE);

    ProcessWaitingMessages();
    --eventHold;

    for (EventCode code : {kCreated, kMoved, kResized})
        if (IsWindow(window))
            RaiseEvent(definition, kNoControl, code);
    if (definition.visible && IsWindow(window))
        ShowWindow(window, SW_SHOW);
    return true;
}

void ProcessDestroyRequest(WindowRow& row)
{
    if (!row.instance.destroyPending)
        return;  // a later request for a window already on its way out
    row.instance.destroyPending = false;
    ReenableDisabledWindows(row);
    DestroyWindow(row.instance.window);  // an unload cannot be refused: no may-close event
}

void ReenableDisabledWindows(WindowRow& row)
{
    WindowInstance& instance = row.instance;
    if (!instance.modal)
        return;
    for (int i = 0; i < instance.disabledCount; ++i)
        if (IsWindow(instance.disabled[i].window))
            EnableWindow(instance.disabled[i].window, instance.disabled[i].enabledBefore);
    instance.modal = false;
    instance.disabledCount = 0;
}

void OnCloseRequest(WindowRow& row)
{
    // Dropped like a click: the running handler may still start tools from this window, or
    // unload it.
    if (InsideForeignLoop())
        return;
    // No may-close handler is bound, so a close request is never refused.
    RaiseEvent(*row.definition, kNoControl, kMayClose);
    ReenableDisabledWindows(row);
    DestroyWindow(row.instance.window);
}

void OnWindowDestroyed(WindowRow& row)
{
    row.instance = {};
    if (ModalMarker == row.definition)
        ModalMarker = nullptr;
    for (const WindowRow& other : WindowRegistry)
        if (IsLive(other))
            return;
    if (mainLoopEntered)
        PostQuitMessage(0);
}

void EndProgram(UINT exitCode)
{
    ++eventHold;
    // The window definitions are constant data: there is nothing to release, and windows
    // still being torn down below may look at them.
    if (endHook != nullptr) {
        void (*hook)() = endHook;
        endHook = nullptr;
        hook();
    }
    DestroyWindow(HiddenOwner);
    if (oleInitialised)
        OleUninitialize();
    ExitProcess(exitCode);
}

void FatalError(const wchar_t* message)
{
    ++eventHold;
    MessageBoxW(nullptr, message, kFatalCaption, MB_OK | MB_ICONERROR);
    endHook = nullptr;
    EndProgram(0xFFFFFFFFu);
}

void StartUp()
{
    OleInitialize(nullptr);  // the result is not examined: the shell start copes either way
    oleInitialised = true;
    InitRunDirectory();
    CreateHiddenOwner();
    MakeDefinitionsReady();
    StartHook();
    endHook = EndHook;

    WindowRow* startup = RowOf(窗口_测试面板);
    if (startup == nullptr || !BuildWindow(*startup, nullptr, false))
        FatalError(kStartupFailed);

    mainLoopEntered = true;
    RunEventLoop(LoopMode::Main);
    EndProgram(0);
}
