// Drives the real launcher from outside, the way a technician would: files on disk,
// a real process, real windows and real keyboard and mouse input. Plain Win32 only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

// Polls until the condition holds; false once the time is up.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// ---- Files -------------------------------------------------------------------

// The folder of this test program; the launcher and the stubs are built beside it.
std::string BuildDirectory();
// dir + '\' + name, without doubling the separator after a drive root ("R:\").
std::string Join(const std::string& directory, const std::string& name);
// True when both name the same file or folder: long names, case and a trailing separator ignored.
bool SamePath(const std::string& a, const std::string& b);

// Whether any process but the given one runs a program stored in one of the folders.
bool ProgramsRunningFrom(const std::vector<std::string>& folders, DWORD except);
// Whether the path lies inside the folder.
bool IsInside(const std::string& path, const std::string& folder);

// Everything a test writes: files and folders it made are removed again, in reverse order.
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();

    // A new, empty folder under %TEMP%, unique to this test.
    std::string NewTempFolder();
    // Creates the folder and any missing parents, remembering those it made.
    void MakeFolder(const std::string& path);
    void Copy(const std::string& from, const std::string& to);
    void Write(const std::string& path, const std::string& bytes);

private:
    void Remember(const std::string& path, bool folder);
    struct Item {
        std::string path;
        bool folder;
    };
    std::vector<Item> made_;
};

// ---- The stub tools' log -------------------------------------------------------

struct StubRecord {
    std::string module;       // the program that ran
    std::string directory;    // its current directory
    std::string commandLine;
    long long stamp = 0;      // QueryPerformanceCounter at its start
    long long created = 0;    // the process's creation time, as a FILETIME
};
std::vector<StubRecord> ReadStubLog(const std::string& path);
// The last double-quoted part of a command line, or "".
std::string LastQuotedArgument(const std::string& commandLine);

// ---- The launcher process ------------------------------------------------------

class Launcher {
public:
    // Starts the program with VANTRELL_STUB_LOG=stubLog in its environment.
    Launcher(const std::string& program, const std::string& stubLog, const std::string& currentDirectory);
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    ~Launcher();  // terminates it if still running

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD ProcessId() const { return process_.dwProcessId; }
    HANDLE Process() const { return process_.hProcess; }
    // The visible top-level "VantrellWindow" of the process, once it shows (null if it never does).
    HWND WaitForPanel(DWORD timeoutMs = 15000) const;
    bool Running() const;
    // Waits for the process to end; false if it is still running at the deadline.
    bool WaitForExit(DWORD* exitCode, DWORD timeoutMs = 15000) const;
    // Visible top-level windows of the launcher process.
    std::vector<HWND> VisibleWindows() const;
    // Asks the panel to close (as the close box would), terminating if that does not end it.
    void End(bool gracefully);

private:
    PROCESS_INFORMATION process_ = {};
};

// ---- Windows -------------------------------------------------------------------

std::string ClassOf(HWND window);
std::string TextOf(HWND window);
// The window rectangle in the parent's client coordinates.
RECT RectInParent(HWND child);
// The window with the keyboard focus in the thread that owns the given window.
HWND FocusedWindow(HWND window);
// The expected top-left corner of a centred window on the screen of this run; false when
// the table has none for its size.
struct Centring {
    SIZE screen;
    POINT origin;
};
bool OriginOnThisScreen(const std::vector<Centring>& table, POINT* origin);
// Makes the window the foreground window (clicking its caption if asked nicely fails).
bool MakeForeground(HWND window);
// The centre of the first point of the window's non-client area that answers the hit code.
bool FindHitPoint(HWND window, LRESULT hitCode, POINT* point);

// ---- Input ---------------------------------------------------------------------

// Left clicks at a screen point, count times in one burst of input.
void ClickAt(POINT point, int count = 1);
POINT CentreOf(HWND window);
// Brings the button's window forward, checks nothing covers the button, clicks its centre.
bool ClickButton(HWND button, int count = 1);
// Presses the left button at one point, moves in steps to another and releases it there.
void DragWithMouse(POINT from, POINT to);
// One burst of input: the cursor goes to each point in turn and clicks once there.
void ClickEach(const std::vector<POINT>& points);

enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kAlt = 2 };
// Presses and releases a key, holding the modifiers; waits until the held modifiers show down,
// and stay down a moment, before the key, so that the key is never seen without them.
void PressKey(WORD virtualKey, unsigned modifiers = kNoModifier);

}  // namespace driver
