/*
 * Drives a separate program from outside for behaviour tests. It makes and removes scratch files
 * and folders, starts the program as a child process with a stub-log path in its environment,
 * finds that process's windows, and feeds it mouse and keyboard input through SendInput. Paths
 * stay as ANSI code-page strings, walked character by character so double-byte characters are
 * never split, and become UTF-16 only for the file calls. Scratch records what it creates and
 * deletes it in reverse order, and Launcher owns the child's process handles. The input helpers
 * first bring the root window to the foreground and move the cursor, and WaitFor's polling loop
 * sits under most waits.
 */
#include "driver.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace driver {

namespace {

// IsDBCSLeadByte tests against the system ANSI code page, the same page the CP_ACP conversions
// below use.
bool IsLeadByte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }

// True when the path's last character (not the second byte of a double-byte one) is '\'.
bool EndsWithSeparator(const std::string& path)
{
    // A lead byte skips its trail byte, which can have the same code as '\', and clears the flag.
    // A lone lead byte at the very end is checked like any other byte. For example, "C:\dir\"
    // gives true and "C:\dir" gives false.
    bool last = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsLeadByte(path[i]) && i + 1 < path.size()) {
            ++i;
            last = false;
        } else {
            last = path[i] == '\\';
        }
    }
    return last;
}

// Makes the path absolute, then expands short 8.3 components. Each step keeps the earlier form if
// the call fails or the result would not fit. GetLongPathNameA fails for a path that does not
// exist, so such a path comes back only made absolute.
std::string LongPath(const std::string& path)
{
    char full[32768];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string result = length > 0 && length < sizeof full ? std::string(full, length) : path;
    char longer[32768];
    length = GetLongPathNameA(result.c_str(), longer, sizeof longer);
    if (length > 0 && length < sizeof longer)
        result.assign(longer, length);
    return result;
}

// The path in UTF-16; past MAX_PATH with the \\?\ prefix, which lifts the length limit of the
// file functions (a run directory may be that long).
std::wstring Utf16(const std::string& text)
{
    // The length counts the terminating null, so the string is sized one less and stays empty when
    // the text is empty or the conversion fails.
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    return wide;
}

std::wstring Wide(const std::string& path)
{
    std::wstring wide = Utf16(path);
    // Only drive-letter paths get the prefix, because it needs a fully qualified path. For
    // example, a 250-character "C:\..." path gets it, since 250 is at least 248, while relative
    // and UNC paths pass through unchanged.
    if (wide.size() >= MAX_PATH - 12 && wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\')
        wide = L"\\\\?\\" + wide;
    return wide;
}

// A read-only mark would make the deletion fail.
void DeleteWritable(const std::wstring& path)
{
    // Both results are ignored; callers find out by checking whether the file still exists.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// Removes depth-first, so each folder is empty by the time RemoveDirectoryW runs on it. Failures
// are ignored and leave a partial tree, which a later call can finish.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteWritable(child);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // The folder's own read-only mark is cleared too, or its removal would fail.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The context is the pair of a process id and the output vector. Returning TRUE keeps EnumWindows
// going through every top-level window.
BOOL CALLBACK CollectVisible(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<std::pair<DWORD, std::vector<HWND>*>*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->first && IsWindowVisible(window))
        search->second->push_back(window);
    return TRUE;
}

INPUT MouseInput(DWORD flags, POINT at)
{
    // Absolute coordinates run from 0 to 65535 across the primary screen; rounded up so that
    // scaling back lands on the same pixel.
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // For example, x = 1 on a 1920-pixel-wide screen gives 35 rather than the truncated 34, and x
    // = 0 stays 0.
    input.mi.dx = static_cast<LONG>((at.x * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>((at.y * 65536LL + height - 1) / height);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return input;
}

// Every event carries the point, so a button event can never land where the cursor was before.
void AddClick(std::vector<INPUT>& inputs, POINT at)
{
    inputs.push_back(MouseInput(MOUSEEVENTF_MOVE, at));
    inputs.push_back(MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, at));
    inputs.push_back(MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, at));
}

// Moves the cursor first and waits until it is there.
bool MoveTo(POINT at)
{
    // The move is sent again on each poll until the cursor reports the exact point. The call gives
    // up after 3 seconds and returns whether the cursor got there.
    std::vector<INPUT> move = {MouseInput(MOUSEEVENTF_MOVE, at)};
    return WaitFor([&] {
        POINT cursor;
        GetCursorPos(&cursor);
        if (cursor.x == at.x && cursor.y == at.y)
            return true;
        SendInput(1, move.data(), sizeof(INPUT));
        return false;
    }, 3000);
}

void Send(std::vector<INPUT>& inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT KeyInput(WORD virtualKey, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // A real scan code is supplied for receivers that read it instead of the virtual key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    switch (virtualKey) {
    // These keys also exist on the numeric keypad; without the extended flag they would be taken
    // as the keypad versions.
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    }
    if (up)
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
    return input;
}

void SendKey(WORD virtualKey, bool up)
{
    INPUT input = KeyInput(virtualKey, up);
    SendInput(1, &input, sizeof input);
}

}  // namespace

// Polls every 20 ms. After the timeout the condition is evaluated once more, so a change during
// the last sleep still counts. The unsigned subtraction stays correct when GetTickCount wraps. The
// condition may run many times, so it must tolerate repetition.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return condition();
        Sleep(20);
    }
}

// ---- Files -------------------------------------------------------------------

std::string BuildDirectory()
{
    char path[32768];
    // The folder holding the running test executable.
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string module(path, length);
    // The build folder's name is plain ASCII, so the last '\' byte is the separator.
    return module.substr(0, module.find_last_of('\\'));
}

std::string Join(const std::string& directory, const std::string& name)
{
    // Avoids a doubled separator: Join("C:\", "x") gives "C:\x", and Join("C:\a", "x") gives
    // "C:\a\x".
    return EndsWithSeparator(directory) ? directory + name : directory + "\\" + name;
}

bool SamePath(const std::string& a, const std::string& b)
{
    // Both sides go through LongPath so that relative and short forms match. Trailing separators
    // are then dropped and the strings compared case-insensitively, so "C:\Temp\" equals
    // "c:\temp".
    std::string first = LongPath(a), second = LongPath(b);
    for (std::string* path : {&first, &second})
        while (EndsWithSeparator(*path))
            path->pop_back();
    return lstrcmpiA(first.c_str(), second.c_str()) == 0;
}

bool IsInside(const std::string& path, const std::string& folder)
{
    std::string prefix = folder;
    if (!EndsWithSeparator(prefix))
        prefix += '\\';
    // Only strictly inside counts, because the path must be longer than the folder plus its
    // separator. For the folder "C:\build", "C:\Build\a.exe" is inside, but "C:\buildx\a.exe" and
    // "C:\build" itself are not.
    return path.size() > prefix.size() &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.data(), static_cast<int>(prefix.size()),
                          prefix.data(), static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

// Skips the excepted process and this one. A process whose modules cannot be listed, for instance
// one that already exited, is skipped and does not count. The scan stops at the first match, and
// false is also returned when no snapshot can be taken.
bool ProgramsRunningFrom(const std::vector<std::string>& folders, DWORD except)
{
    HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (processes == INVALID_HANDLE_VALUE)
        return false;
    bool running = false;
    PROCESSENTRY32 process = {};
    process.dwSize = sizeof process;
    for (BOOL more = Process32First(processes, &process); more && !running; more = Process32Next(processes, &process)) {
        if (process.th32ProcessID == except || process.th32ProcessID == GetCurrentProcessId())
            continue;
        // The first module of a process is its program.
        HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process.th32ProcessID);
        if (modules == INVALID_HANDLE_VALUE)
            continue;
        MODULEENTRY32 module = {};
        module.dwSize = sizeof module;
        if (Module32First(modules, &module))
            for (const std::string& folder : folders)
                running = running || IsInside(LongPath(module.szExePath), folder);
        CloseHandle(modules);
    }
    CloseHandle(processes);
    return running;
}

// Walks newest first, so files and subfolders go before the folders that hold them. Each item gets
// up to 5 seconds of retries, and one that cannot be removed is left behind.
Scratch::~Scratch()
{
    // A tool that is still ending may hold its file a moment longer.
    for (auto item = made_.rbegin(); item != made_.rend(); ++item) {
        WaitFor([&] {
            if (item->folder)
                RemoveTree(Wide(item->path));
            else
                DeleteWritable(Wide(item->path));
            return !Exists(item->path);
        }, 5000);
    }
}

std::string Scratch::NewTempFolder()
{
    // The counter is shared by all Scratch objects and, together with the process id, makes the
    // name unique. A name that already exists is skipped. GetTempPathA's result ends in '\', which
    // Join allows for.
    static int counter = 0;
    char temp[MAX_PATH + 1];
    GetTempPathA(sizeof temp, temp);
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "vantrell-%lu-%d", GetCurrentProcessId(), ++counter);
        std::string path = LongPath(Join(temp, name));
        if (Exists(path))
            continue;
        MakeFolder(path);
        return path;
    }
}

// Missing parents are created first, through recursion, and each one is remembered. The destructor
// therefore removes only folders this object made, innermost first. A folder that already exists
// is neither touched nor remembered.
void Scratch::MakeFolder(const std::string& path)
{
    if (Exists(path))
        return;
    std::string parent = path.substr(0, path.size());
    // Walk back to the last separator by characters, not bytes.
    int cut = -1;
    // A trailing separator is not a cut point. For example, "C:\a\b" cuts at 4 and recurses on
    // "C:\a", which cuts at 2 and reaches the existing "C:".
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        if (IsLeadByte(path[i]) && i + 1 < static_cast<int>(path.size()))
            ++i;
        else if (path[i] == '\\' && i + 1 < static_cast<int>(path.size()))
            cut = i;
    }
    if (cut > 0)
        MakeFolder(path.substr(0, cut));
    if (CreateDirectoryW(Wide(path).c_str(), nullptr))
        Remember(path, true);
}

void Scratch::Copy(const std::string& from, const std::string& to)
{
    // An existing target is overwritten. It is remembered only when the copy succeeds, and is then
    // deleted with the rest even if it existed before.
    if (CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE))
        Remember(to, false);
}

void Scratch::Write(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file, and no sharing is allowed while it is open. The
    // written count is not checked, so the path is remembered even after a short write.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    Remember(path, false);
}

// Duplicates are matched by exact string, so each spelling of a path is deleted only once. Two
// spellings of the same file stay separate entries.
void Scratch::Remember(const std::string& path, bool folder)
{
    for (const Item& item : made_)
        if (item.path == path)
            return;
    made_.push_back({path, folder});
}

// ---- The stub tools' log -------------------------------------------------------

std::vector<StubRecord> ReadStubLog(const std::string& path)
{
    // Each record is a CRLF-terminated line of exactly five '|'-separated fields. A final line
    // without CRLF, which a stub may still be writing, is ignored, as are lines with any other
    // field count. For example, "a|b|c|12|34\r\n" becomes {a, b, c, 12, 34}. The last two fields
    // go through atoll, so non-numeric text gives 0.
    std::vector<StubRecord> records;
    // Share everything: a stub may be appending right now.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return records;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);

    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            fields.push_back(line.substr(from, bar - from));
        fields.push_back(line.substr(from));
        if (fields.size() != 5)
            continue;
        records.push_back(
            {fields[0], fields[1], fields[2], std::atoll(fields[3].c_str()), std::atoll(fields[4].c_str())});
    }
    return records;
}

std::string LastQuotedArgument(const std::string& commandLine)
{
    // Returns the text between the last two quote marks, or an empty string when there are fewer
    // than two. For example, "\"C:\x.exe\" \"C:\d.txt\"" gives C:\d.txt, and "\"a\" b" gives a.
    std::size_t close = commandLine.rfind('"');
    if (close == std::string::npos || close == 0)
        return "";
    std::size_t open = commandLine.rfind('"', close - 1);
    if (open == std::string::npos)
        return "";
    return commandLine.substr(open + 1, close - open - 1);
}

// ---- The launcher process ------------------------------------------------------

Launcher::Launcher(const std::string& program, const std::string& stubLog, const std::string& currentDirectory)
{
    // The variable is set in this process, so the child inherits it through the null environment
    // argument. It stays set for any later launch as well.
    SetEnvironmentVariableA("VANTRELL_STUB_LOG", stubLog.c_str());
    // The wide call, so that a program path past MAX_PATH can be started where the system allows it.
    std::wstring wideProgram = Utf16(program), commandLine = L"\"" + wideProgram + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // On failure the handles are zeroed, so Running, End and the destructor all see no process.
    if (!CreateProcessW(wideProgram.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        Utf16(currentDirectory).c_str(), &startup, &process_))
        process_ = {};
    else
        AllowSetForegroundWindow(process_.dwProcessId);
}

Launcher::~Launcher()
{
    // After TerminateProcess, the wait of up to 10 seconds lets the process finish ending before
    // its handles are closed.
    if (Running())
        TerminateProcess(process_.hProcess, 1);
    if (process_.hProcess != nullptr) {
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
}

HWND Launcher::WaitForPanel(DWORD timeoutMs) const
{
    HWND panel = nullptr;
    // Yields null if no visible window of class "VantrellWindow" appears in time. The exit check
    // ends the wait early when the process has ended first.
    WaitFor([&] {
        for (HWND window : VisibleWindows())
            if (ClassOf(window) == "VantrellWindow") {
                panel = window;
                return true;
            }
        return !Running();
    }, timeoutMs);
    return panel;
}

bool Launcher::Running() const
{
    // A zero-time wait that times out means the process has not exited.
    return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Launcher::WaitForExit(DWORD* exitCode, DWORD timeoutMs) const
{
    // Gives false when there is no process, when it has not exited in time, or when its exit code
    // cannot be read.
    if (process_.hProcess == nullptr || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(process_.hProcess, exitCode) != FALSE;
}

std::vector<HWND> Launcher::VisibleWindows() const
{
    std::vector<HWND> windows;
    std::pair<DWORD, std::vector<HWND>*> search{process_.dwProcessId, &windows};
    // CollectVisible receives the address of the local pair, which lives until EnumWindows
    // returns.
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&search));
    return windows;
}

void Launcher::End(bool gracefully)
{
    if (!Running())
        return;
    // A disabled panel, for example one behind a modal dialog, gets no WM_CLOSE. The process is
    // then killed if it does not exit within WaitForExit's timeout. The handles stay open for the
    // destructor.
    if (gracefully)
        for (HWND window : VisibleWindows())
            if (ClassOf(window) == "VantrellWindow" && IsWindowEnabled(window))
                PostMessageA(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 0;
    if (!gracefully || !WaitForExit(&exitCode))
        TerminateProcess(process_.hProcess, 1);
}

// ---- Windows -------------------------------------------------------------------

std::string ClassOf(HWND window)
{
    // The buffer starts zeroed, so a failed call yields an empty string; longer names are cut to
    // the buffer.
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

RECT RectInParent(HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    // Both corners are mapped, from screen coordinates into the parent's client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND FocusedWindow(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // This is the focus inside the window's own GUI thread, whether or not that window is in the
    // foreground.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// The first entry whose screen size exactly matches the primary screen supplies the origin. When
// none matches, the function returns false and origin is left unchanged.
bool OriginOnThisScreen(const std::vector<Centring>& table, POINT* origin)
{
    const SIZE screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (const Centring& centring : table)
        if (centring.screen.cx == screen.cx && centring.screen.cy == screen.cy) {
            *origin = centring.origin;
            return true;
        }
    return false;
}

bool MakeForeground(HWND window)
{
    auto isForeground = [&] { return GetForegroundWindow() == window; };
    if (isForeground())
        return true;
    // The system may refuse this call. The fallback is a real click on the title bar, which
    // activates the window, and each attempt waits up to 3 seconds.
    SetForegroundWindow(window);
    if (WaitFor(isForeground, 3000))
        return true;
    POINT caption;
    if (FindHitPoint(window, HTCAPTION, &caption))
        ClickAt(caption);
    return WaitFor(isForeground, 3000);
}

bool FindHitPoint(HWND window, LRESULT hitCode, POINT* point)
{
    RECT outer;
    GetWindowRect(window, &outer);
    POINT clientOrigin = {0, 0};
    ClientToScreen(window, &clientOrigin);
    auto hit = [&](LONG x, LONG y) { return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hitCode; };
    // Along the middle of the title bar, which lies between the top edge and the client area.
    const LONG y = (outer.top + clientOrigin.y) / 2;
    LONG right = outer.right - 1;
    // Scanning leftwards from the right edge finds the rightmost caption pixel, which lies left of
    // any caption buttons. The run is then extended left and, at its middle column, up and down
    // within the title bar. The centre of that area is returned.
    while (right >= outer.left && !hit(right, y))
        --right;
    if (right < outer.left)
        return false;
    LONG left = right;
    while (left - 1 >= outer.left && hit(left - 1, y))
        --left;
    LONG top = y, bottom = y, middle = (left + right) / 2;
    while (top - 1 >= outer.top && hit(middle, top - 1))
        --top;
    while (bottom + 1 < clientOrigin.y && hit(middle, bottom + 1))
        ++bottom;
    *point = {middle, (top + bottom) / 2};
    return true;
}

// ---- Input ---------------------------------------------------------------------

void ClickAt(POINT point, int count)
{
    // All count clicks go in one SendInput batch so they arrive close together, for example count
    // 2 for a double click.
    MoveTo(point);
    std::vector<INPUT> inputs;
    for (int i = 0; i < count; ++i)
        AddClick(inputs, point);
    Send(inputs);
}

POINT CentreOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool ClickButton(HWND button, int count)
{
    if (!MakeForeground(GetAncestor(button, GA_ROOT)))
        return false;
    POINT centre = CentreOf(button);
    // Refuses when another window covers the button's centre, so the click cannot land elsewhere.
    if (WindowFromPoint(centre) != button)
        return false;
    ClickAt(centre, count);
    return true;
}

void DragWithMouse(POINT from, POINT to)
{
    MoveTo(from);
    std::vector<INPUT> press = {MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, from)};
    Send(press);
    // The pause gives the target time to react to the press before any movement.
    Sleep(50);
    // Moving in steps, as a hand does: the move loop follows each one.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // For example, from (0,0) to (80,40) the steps pass (10,5), (20,10) and so on, and the
        // eighth lands exactly on (80,40).
        POINT at = {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        std::vector<INPUT> move = {MouseInput(MOUSEEVENTF_MOVE, at)};
        Send(move);
        Sleep(20);
    }
    std::vector<INPUT> release = {MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, to)};
    Send(release);
}

void ClickEach(const std::vector<POINT>& points)
{
    // Only the first point is waited for, because every later click carries its own point.
    if (!points.empty())
        MoveTo(points.front());
    std::vector<INPUT> inputs;
    for (POINT point : points)
        AddClick(inputs, point);
    Send(inputs);
}

void PressKey(WORD virtualKey, unsigned modifiers)
{
    // GetAsyncKeyState is negative while the key is down, so a non-negative value means a modifier
    // still has to be pressed.
    const std::pair<unsigned, WORD> held[] = {{kShift, VK_SHIFT}, {kAlt, VK_MENU}};
    auto allDown = [&] {
        for (auto [bit, key] : held)
            if ((modifiers & bit) && GetAsyncKeyState(key) >= 0)
                return false;
        return true;
    };
    // A change of the active window can reset the key state a moment after a modifier went
    // down; it must still be down after a short pause, or it is pressed again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (auto [bit, key] : held)
            if ((modifiers & bit) && GetAsyncKeyState(key) >= 0)
                SendKey(key, false);
        WaitFor(allDown, 3000);
        // Without modifiers the loop ends at once. Otherwise it gives up to five tries, and the
        // key is pressed even if the modifiers never stay down.
        if (modifiers == kNoModifier)
            break;
        Sleep(100);
        if (allDown())
            break;
    }
    SendKey(virtualKey, false);
    SendKey(virtualKey, true);
    // Every requested modifier is released, including any that was already down before the call.
    for (auto [bit, key] : held)
        if (modifiers & bit)
            SendKey(key, true);
}

}  // namespace driver
