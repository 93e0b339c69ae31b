#include "ui/window_layer.h"

#include "ui/dpi.h"
#include "ui/window_loading.h"
#include "ui/window_icons.h"


namespace {

const wchar_t kWindowClass[] = L"VantrellWindow";
ATOM windowClassAtom = 0;  // registered on first use, for the life of the process

constexpr int kShiftBit = 0x10000;
constexpr int kCtrlBit = 0x20000;
constexpr int kAltBit = 0x40000;

WindowRow* RowOfWindow(HWND window)
{
    if (window == nullptr || windowClassAtom == 0 || GetClassLongPtrW(window, GCW_ATOM) != windowClassAtom)
        return nullptr;
    return reinterpret_cast<WindowRow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The system's window that a key message is for: the window itself or one of its buttons.
WindowRow* RowOfTarget(HWND target, HWND* window)
{
    *window = target;
    if (WindowRow* row = RowOfWindow(target))
        return row;
    *window = GetParent(target);
    return RowOfWindow(*window);
}

int KeyCode(WPARAM virtualKey)
{
    int key = static_cast<int>(virtualKey);
    if (GetKeyState(VK_SHIFT) < 0)
        key |= kShiftBit;
    if (GetKeyState(VK_CONTROL) < 0)
        key |= kCtrlBit;
    if (GetKeyState(VK_MENU) < 0)
        key |= kAltBit;
    return key;
}

// The buttons that Tab can reach now, in cycle order.
int TabCandidates(HWND window, const WindowDefinition& definition, HWND* candidates)
{
    int order[kMaxButtons];
    int count = TabCycleOrder(definition.buttons, definition.buttonCount, order);
    int live = 0;
    for (int i = 0; i < count; ++i) {
        HWND button = GetDlgItem(window, ControlId(order[i]));
        if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
            candidates[live++] = button;
    }
    return live;
}

void MoveFocus(HWND window, const WindowDefinition& definition, int step)
{
    HWND candidates[kMaxButtons];
    int count = TabCandidates(window, definition, candidates);
    if (count == 0)
        return;
    HWND focus = GetFocus();
    int position = -1;
    for (int i = 0; i < count; ++i)
        if (candidates[i] == focus)
            position = i;
    int next = position < 0 ? (step > 0 ? 0 : count - 1) : (position + step + count) % count;
    SetFocus(candidates[next]);
}

// Index of the button a control id names, or -1.
int ButtonIndex(const WindowDefinition& definition, int controlId)
{
    int offset = controlId - kFirstControlId;
    if (offset < 0 || offset % kControlIdStep != 0 || offset / kControlIdStep >= definition.buttonCount)
        return -1;
    return offset / kControlIdStep;
}

bool PressDefaultButton(HWND window, const WindowDefinition& definition)
{
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == window && IsWindowEnabled(focus)) {
        int index = ButtonIndex(definition, GetDlgCtrlID(focus));
        if (index >= 0 && definition.buttons[index].defaultButton) {
            RaiseEvent(definition, index, kClick);
            return true;
        }
    }
    if (definition.enterMovesFocus) {
        MoveFocus(window, definition, +1);
        return true;
    }
    for (int i = 0; i < definition.buttonCount; ++i) {
        HWND button = GetDlgItem(window, ControlId(i));
        if (definition.buttons[i].defaultButton && button != nullptr && IsWindowEnabled(button)) {
            RaiseEvent(definition, i, kClick);
            return true;
        }
    }
    return false;
}

// One small function per message.

void OnNcCreate(HWND window, LPARAM lParam)
{
    WindowRow* row = static_cast<WindowRow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(row));
    row->instance.window = window;
}

void OnPaint(HWND window, const WindowRow& row)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    COLORREF colour = row.definition->background;
    if (colour == kSystemFaceColour)
        colour = GetSysColor(COLOR_BTNFACE);  // at each paint, so a change of system colours shows
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

void OnCommand(const WindowRow& row, WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED || lParam == 0)
        return;
    int index = ButtonIndex(*row.definition, LOWORD(wParam));
    if (index >= 0)
        RaiseEvent(*row.definition, index, kClick);
}

void OnSetFocus(HWND window, WindowRow& row, HWND previous)
{
    // Microsoft's WM_ACTIVATE page: DefWindowProc gives a minimised window no focus, and under
    // Wine 8 a SetFocus to its button failed then. The memory waits for the restore.
    if (IsIconic(window))
        return;
    HWND remembered = row.instance.rememberedFocus;
    row.instance.rememberedFocus = nullptr;
    if (remembered != nullptr && IsWindow(remembered) && IsChild(window, remembered)) {
        SetFocus(remembered);
        return;
    }
    HWND candidates[kMaxButtons];
    int count = TabCandidates(window, *row.definition, candidates);
    // Restoring the active window, Wine 8 moved the focus from its button to the window itself,
    // with no deactivation between (measured, docs/testing.md "A minimised panel"; Windows'
    // documentation does not say): that button keeps it.
    for (int i = 0; i < count; ++i)
        if (candidates[i] == previous) {
            SetFocus(previous);
            return;
        }
    if (count > 0)
        SetFocus(candidates[0]);
}

// True when the activation is dealt with here, not by DefWindowProc: handed to the modal
// window, or the focus placed.
bool OnActivate(HWND window, WindowRow& row, WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus))
            row.instance.rememberedFocus = focus;
        return false;
    }
    if (!IsWindowEnabled(window) && row.instance.parent == nullptr && row.instance.activatedOnce) {
        RedirectActivation();
        return true;
    }
    row.instance.activatedOnce = true;
    // Given the focus while minimised, a restored window got no WM_SETFOCUS of its own under
    // Wine 8 (measured there; Windows' documentation does not say).
    if (GetFocus() == window) {
        OnSetFocus(window, row, nullptr);
        return true;
    }
    return false;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        OnNcCreate(window, lParam);
    WindowRow* row = reinterpret_cast<WindowRow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (row == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
    case WM_PAINT:
        OnPaint(window, *row);
        return 0;
    case WM_COMMAND:
        OnCommand(*row, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        if (OnActivate(window, *row, wParam))
            return 0;
        break;
    case WM_SETFOCUS:
        OnSetFocus(window, *row, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_CLOSE:
        OnCloseRequest(*row);
        return 0;
    case kDestroyRequest:
        ProcessDestroyRequest(*row);
        return 0;
    case WM_DESTROY:
        DestroyIcons(row->instance);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        OnWindowDestroyed(*row);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterWindowClass()
{
    if (windowClassAtom != 0)
        return;
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));  // we paint it ourselves
    windowClass.lpszClassName = kWindowClass;
    windowClassAtom = RegisterClassW(&windowClass);
}

}  // namespace

int CentredOrigin(int screenSize, int windowSize)
{
    return (screenSize - windowSize) / 2;
}

HWND CreateWindowFromDefinition(WindowRow& row, HWND parent, bool modal)
{
    const WindowDefinition& definition = *row.definition;
    RegisterWindowClass();

    DWORD style = WS_CLIPCHILDREN | WS_DLGFRAME;
    if (definition.caption[0] != L'\0' || definition.controlBox)
        style |= WS_CAPTION;
    if (definition.controlBox)
        style |= WS_SYSMENU;
    if (definition.minimiseBox)
        style |= WS_MINIMIZEBOX;
    if (definition.maximiseBox)
        style |= WS_MAXIMIZEBOX;
    if (!definition.enabled)
        style |= WS_DISABLED;

    int x = definition.left, y = definition.top;
    if (definition.startPosition == StartPosition::CentredOnScreen) {
        x = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), definition.width);
        y = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), definition.height);
    }

    // Only a window without an owner gets a task-bar button.
    HWND owner = parent;
    if (parent != nullptr)
        style |= WS_POPUP;
    else if (modal || !definition.shownInTaskBar)
        owner = HiddenOwner;

    HWND window = CreateWindowExW(0, kWindowClass, definition.caption, style, x, y,
                                  definition.width, definition.height, owner, nullptr, GetModuleHandleW(nullptr), &row);
    if (window == nullptr)
        return nullptr;
    row.instance.parent = parent;

    RECT outer;
    GetWindowRect(window, &outer);
    if (outer.right - outer.left != definition.width || outer.bottom - outer.top != definition.height)
        MoveWindow(window, x, y, definition.width, definition.height, TRUE);
    GrowToHoldButtons(window, definition);

    SetWindowIcon(row, definition.icon, definition.iconLength);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(CaptionFont()), TRUE);
    if (definition.alwaysOnTop)
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!definition.movable)
        DeleteMenu(GetSystemMenu(window, FALSE), SC_MOVE, MF_BYCOMMAND);
    return window;
}

HWND CreateButtonFromDefinition(HWND window, const ButtonDefinition& button, int controlId)
{
    static const DWORD kHorizontal[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
    static const DWORD kVertical[] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | BS_MULTILINE;
    style |= button.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    style |= kHorizontal[static_cast<int>(button.horizontalAlignment)];
    style |= kVertical[static_cast<int>(button.verticalAlignment)];
    if (button.tabStop)
        style |= WS_TABSTOP;
    if (!button.enabled)
        style |= WS_DISABLED;

    HWND control = CreateWindowExW(0, L"BUTTON", button.caption, style, button.left, button.top,
                                   button.width, button.height, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr),
                                   nullptr);
    if (control != nullptr)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(CaptionFont()), TRUE);
    return control;
}

bool FilterKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    HWND window;
    WindowRow* row = RowOfTarget(msg.hwnd, &window);
    if (row == nullptr || !IsWindowEnabled(msg.hwnd))
        return false;
    const WindowDefinition& definition = *row->definition;

    switch (KeyCode(msg.wParam)) {
    case VK_TAB:
        MoveFocus(window, definition, +1);
        return true;
    case kShiftBit | VK_TAB:
        MoveFocus(window, definition, -1);
        return true;
    case VK_RETURN:
        return PressDefaultButton(window, definition);
    case VK_ESCAPE:
        if (!definition.escCloses)
            return false;
        SendMessageW(window, WM_CLOSE, 0, 0);
        return true;
    default:
        return false;  // the arrow keys too: they do not move the focus
    }
}
