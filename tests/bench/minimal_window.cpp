// The least a program can do to show what the panel shows: one class, a centred window of the
// panel's size with caption and system menu, the panel's push buttons and its start focus, all
// taken from the tests' table (tests/support/buttons.h) as constants, so nothing is made for it
// at run time. The launcher's start-up, memory and size are measured against it.
//
// Built with MINIMAL_WITH_LAUNCHER_LIBRARIES it also loads what the launcher loads (ole32 and
// shell32) and initialises OLE as the launcher does; with MINIMAL_WITH_LAUNCHER_ICON as well, it
// also gives the window the launcher's icons. They tell the shares of a gap apart. Built with
// MINIMAL_STARTS_TOOLS, 键盘测试 and 硬盘测试 start their tools from the current directory
// with the least code, as the reference for a click: its wall time to the tool's start and its
// processor time.
#include "buttons.h"

#include <windows.h>

#ifdef MINIMAL_WITH_LAUNCHER_LIBRARIES
#include <ole2.h>
#include <shellapi.h>
#endif
#ifdef MINIMAL_STARTS_TOOLS
#include <string>
#endif
#ifdef MINIMAL_WITH_LAUNCHER_ICON
#include "res/icons.h"

#include <cstring>
#endif

namespace {

constexpr int kFocusedButton = support::kPanelStartFocusId;

#ifdef MINIMAL_WITH_LAUNCHER_ICON
// An icon from the first image of an ICO file, at the image's own size, as the launcher makes
// both of its window icons from its single-image ICO.
HICON IconFromIco(const unsigned char* ico)
{
    DWORD size, offset;
    std::memcpy(&size, ico + 6 + 8, sizeof size);
    std::memcpy(&offset, ico + 6 + 12, sizeof offset);
    BITMAPINFOHEADER header;
    std::memcpy(&header, ico + offset, sizeof header);
    return CreateIconFromResourceEx(const_cast<PBYTE>(ico + offset), size, TRUE, 0x00030000, header.biWidth,
                                    header.biHeight / 2, LR_DEFAULTCOLOR);
}
#endif

#ifdef MINIMAL_STARTS_TOOLS
// The panel's row with the id, found at compile time: an id that no row has does not compile.
constexpr const support::ButtonRow& PanelRowOf(int id, int index = 0)
{
    return support::kPanelRows[index].id == id ? support::kPanelRows[index] : PanelRowOf(id, index + 1);
}

// The two buttons that start their tool, each its one tool, the way the table says.
constexpr const support::ButtonRow& kKeyboard = PanelRowOf(support::kKeyboardId);
constexpr const support::ButtonRow& kHardDisk = PanelRowOf(support::kHardDiskId);
static_assert(kKeyboard.tools[0].kind == support::StartKind::Direct && !kKeyboard.tools[1].relativePath,
              "键盘测试 starts one tool, directly");
static_assert(kHardDisk.tools[0].kind == support::StartKind::Shell && !kHardDisk.tools[1].relativePath,
              "硬盘测试 starts one tool, through the shell");

std::wstring InCurrentDirectory(const wchar_t* relative)
{
    wchar_t directory[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, directory);
    return std::wstring(directory) + L"\\" + relative;
}

void StartTool(int id)
{
    if (id == support::kKeyboardId) {
        std::wstring commandLine = L"\"" + InCurrentDirectory(kKeyboard.tools[0].relativePath) + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process = {};
        if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    } else if (id == support::kHardDiskId) {
        ShellExecuteW(nullptr, support::kShellVerb, InCurrentDirectory(kHardDisk.tools[0].relativePath).c_str(),
                      nullptr, L"", SW_SHOWNORMAL);
    }
}
#endif

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(window, kFocusedButton));
        return 0;
#ifdef MINIMAL_STARTS_TOOLS
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            StartTool(LOWORD(wParam));
        return 0;
#endif
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
#ifdef MINIMAL_WITH_LAUNCHER_LIBRARIES
    OleInitialize(nullptr);
    // Never true; it only makes shell32 an import, as it is the launcher's.
    if (GetTickCount() == 0)
        ShellExecuteA(nullptr, "open", "", nullptr, "", SW_SHOWNORMAL);
#endif
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "MinimalWindow";
    RegisterClassA(&windowClass);

    const int width = support::kPanelSize.cx, height = support::kPanelSize.cy;
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Vantrell", WS_CAPTION | WS_SYSMENU,
                                  (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                                  instance, nullptr);
#ifdef MINIMAL_WITH_LAUNCHER_ICON
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconFromIco(kToolboxIcon)));
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconFromIco(kToolboxIcon)));
#endif
    // The same font as the panel's buttons, so that both draw the same text. The buttons are
    // made with the W function, which takes the table's UTF-16 captions as they are.
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    for (const support::ButtonRow& button : support::kPanelRows) {
        const RECT& place = button.client;
        HWND control = CreateWindowExW(0, L"BUTTON", button.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                       place.left, place.top, place.right - place.left, place.bottom - place.top,
                                       window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), instance,
                                       nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, SW_SHOW);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
