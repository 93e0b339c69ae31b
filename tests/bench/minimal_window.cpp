// The least a program can do to show what the panel shows: one class, a centred 241x157
// window with caption and system menu, the same seven push buttons, the focus on 客显测试.
// The launcher's start-up, memory and size are measured against it.
//
// Built with MINIMAL_WITH_LAUNCHER_LIBRARIES it also loads what the launcher loads (ole32 and
// shell32) and initialises OLE as the launcher does; with MINIMAL_WITH_LAUNCHER_ICON as well, it
// also gives the window the launcher's icons. They tell the shares of a gap apart. Built with
// MINIMAL_STARTS_TOOLS, 键盘测试 and 硬盘测试 start their tools from the current directory
// with the least code, as the reference for a click: its wall time to the tool's start and its
// processor time.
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

struct Button {
    int id;
    const char* caption;
    int left, top, width, height;
};

const Button kButtons[] = {
    {100, "拷机", 188, 10, 32, 104},
    {110, "显示器测试", 100, 82, 80, 32},
    {120, "小票机测试", 12, 82, 80, 32},
    {130, "网卡测试", 12, 46, 80, 32},
    {140, "硬盘测试", 100, 46, 80, 32},
    {150, "键盘测试", 12, 10, 80, 32},
    {160, "客显测试", 100, 10, 80, 32},
};
constexpr int kFocusedButton = 160;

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
std::wstring InCurrentDirectory(const wchar_t* relative)
{
    wchar_t directory[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, directory);
    return std::wstring(directory) + L"\\" + relative;
}

void StartTool(int id)
{
    if (id == 150) {
        std::wstring commandLine = L"\"" + InCurrentDirectory(L"POS Test Tools\\键盘测试.exe") + L"\"";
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
    } else if (id == 140) {
        ShellExecuteW(nullptr, L"open", InCurrentDirectory(L"POS Test Tools\\硬盘测试.exe").c_str(), nullptr, L"",
                      SW_SHOWNORMAL);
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

    const int width = 241, height = 157;
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Vantrell", WS_CAPTION | WS_SYSMENU,
                                  (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                                  instance, nullptr);
#ifdef MINIMAL_WITH_LAUNCHER_ICON
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconFromIco(kToolboxIcon)));
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconFromIco(kToolboxIcon)));
#endif
    // The same font as the panel's buttons, so that both draw the same text.
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    for (const Button& button : kButtons) {
        HWND control = CreateWindowExA(0, "BUTTON", button.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                       button.left, button.top, button.width, button.height, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), instance, nullptr);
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
