#include "ui/window_layer.h"

#include "ui/modal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const wchar_t kWindowClass[] = L"VantrellWindow";
ATOM windowClassAtom = 0;  // registered on first use, for the life of the process
HFONT captionFont = nullptr;  // made on first use, for the life of the process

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
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        key = '0' + (key - VK_NUMPAD0);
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

HICON MakeIcon(const unsigned char* iconData, std::size_t length, int wantedWidth)
{
    std::size_t imageLength = 0;
    const unsigned char* image = ChooseIconImage(iconData, length, wantedWidth, &imageLength);
    if (image == nullptr || imageLength < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, image, sizeof header);
    PBYTE bits = const_cast<PBYTE>(image);  // the system only reads it
    HICON icon = CreateIconFromResourceEx(bits, static_cast<DWORD>(imageLength), TRUE, 0x00030000, header.biWidth,
                                          header.biHeight / 2, LR_DEFAULTCOLOR);
    if (icon == nullptr && header.biBitCount != 16)
        icon = CreateIconFromResource(bits, static_cast<DWORD>(imageLength), TRUE, 0x00030000);
    return icon;
}

void DestroyIcons(WindowInstance& instance)
{
    if (instance.bigIcon != nullptr)
        DestroyIcon(instance.bigIcon);
    if (instance.smallIcon != nullptr)
        DestroyIcon(instance.smallIcon);
    instance.bigIcon = instance.smallIcon = nullptr;
}

// The windows and buttons are sized in pixels and drawn unscaled, so on a screen of more than
// 96 DPI (XP's large fonts, Vista or 7 at 125 %) their text keeps the pixel height it has at 96:
// the stock font's face at that height. At 96 it is the stock font itself.
HFONT MakeCaptionFont()
{
    HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTW font;
    if (dpi <= 96 || GetObjectW(stock, sizeof font, &font) != static_cast<int>(sizeof font))
        return stock;
    font.lfHeight = HeightAt96Dpi(font.lfHeight, dpi);
    font.lfWidth = MulDiv(font.lfWidth, 96, dpi);
    HFONT scaled = CreateFontIndirectW(&font);
    return scaled != nullptr ? scaled : stock;
}

HFONT CaptionFont()
{
    if (captionFont == nullptr)
        captionFont = MakeCaptionFont();
    return captionFont;
}

// The outer size is the designed one, but a title bar grown with the screen's DPI (XP's large
// fonts, Vista and 7 at 150 %) can leave a client area that cuts the lowest buttons. Only then
// the window grows, by what it takes to hold them with the margin the design keeps above the
// topmost button (likewise for the width, beside the leftmost).
void GrowToHoldButtons(HWND window, const WindowDefinition& definition)
{
    if (definition.buttonCount == 0)
        return;
    int top = definition.buttons[0].top, left = definition.buttons[0].left, bottom = 0, right = 0;
    for (int i = 0; i < definition.buttonCount; ++i) {
        const ButtonDefinition& button = definition.buttons[i];
        top = std::min(top, button.top);
        left = std::min(left, button.left);
        bottom = std::max(bottom, button.top + button.height);
        right = std::max(right, button.left + button.width);
    }
    RECT client, outer;
    GetClientRect(window, &client);
    if (bottom <= client.bottom && right <= client.right)
        return;
    int missingHeight = std::max(0, bottom + top - static_cast<int>(client.bottom));
    int missingWidth = std::max(0, right + left - static_cast<int>(client.right));
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + missingWidth,
                 outer.bottom - outer.top + missingHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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

// True when the activation was handed to the modal window instead.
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
    return false;
}

void OnSetFocus(HWND window, WindowRow& row)
{
    HWND remembered = row.instance.rememberedFocus;
    row.instance.rememberedFocus = nullptr;
    if (remembered != nullptr && IsWindow(remembered) && IsChild(window, remembered)) {
        SetFocus(remembered);
        return;
    }
    HWND candidates[kMaxButtons];
    if (TabCandidates(window, *row.definition, candidates) > 0)
        SetFocus(candidates[0]);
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
        OnSetFocus(window, *row);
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

std::uint16_t ReadWord(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t ReadDword(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

int CentredOrigin(int screenSize, int windowSize)
{
    return (screenSize - windowSize) / 2;
}

const unsigned char* ChooseIconImage(const unsigned char* iconData, std::size_t length, int wantedWidth,
                                     std::size_t* imageLength)
{
    constexpr std::size_t kHeaderSize = 6, kEntrySize = 16;
    if (iconData == nullptr || length < kHeaderSize)
        return nullptr;
    std::uint16_t type = ReadWord(iconData + 2), count = ReadWord(iconData + 4);
    if (ReadWord(iconData) != 0 || (type != 1 && type != 2) || count < 1)
        return nullptr;
    if (length < kHeaderSize + kEntrySize * count)
        return nullptr;

    const unsigned char* chosen = iconData + kHeaderSize + kEntrySize * (count - 1);
    for (int i = 0; i < count; ++i) {
        const unsigned char* entry = iconData + kHeaderSize + kEntrySize * i;
        if (entry[2] >= 16 && entry[0] == wantedWidth) {
            chosen = entry;
            break;
        }
    }
    std::uint32_t size = ReadDword(chosen + 8), offset = ReadDword(chosen + 12);
    if (offset > length || size > length - offset)
        return nullptr;
    *imageLength = size;
    return iconData + offset;
}

int HeightAt96Dpi(int height, int dpi)
{
    // The stock font is a whole number of points; going back through them gives its height at
    // 96 exactly (8 pt is -13 at 120 DPI and -11 at 96, where -13 * 96 / 120 would give -10).
    int points = MulDiv(height, 72, dpi);
    return MulDiv(points, 96, 72);
}

int TabCycleOrder(const ButtonDefinition* buttons, int count, int* order)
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

void SetWindowIcon(WindowRow& row, const unsigned char* iconData, std::size_t length)
{
    HICON bigIcon = MakeIcon(iconData, length, 32);
    HICON smallIcon = MakeIcon(iconData, length, 16);
    SendMessageW(row.instance.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(row.instance.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    DestroyIcons(row.instance);
    row.instance.bigIcon = bigIcon;
    row.instance.smallIcon = smallIcon;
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
