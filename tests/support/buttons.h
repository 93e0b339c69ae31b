// The launcher's two windows as a technician sees them: every button with its id, caption,
// place and the tools it starts, the start focus and the styles both windows show. The tests'
// own statement of the design, which they check the launcher against; the counts come from here.
#pragma once

#include <windows.h>

#include <vector>

namespace support {

// Panel buttons; ids follow the order the panel defines them in.
constexpr int kBurnInId = 100, kMonitorId = 110, kReceiptPrinterId = 120, kNetworkCardId = 130, kHardDiskId = 140,
              kKeyboardId = 150, kCustomerDisplayId = 160;
// Buttons of the platform selection window ("CPU平台选择").
constexpr int kCeleronId = 100, kAtomId = 110;
// The button that has the focus when each window first shows: the last one defined.
constexpr int kPanelStartFocusId = kCustomerDisplayId;
constexpr int kPlatformStartFocusId = kAtomId;

// Each window's caption.
constexpr wchar_t kPanelCaption[] = L"Vantrell";
constexpr wchar_t kPlatformCaption[] = L"CPU平台选择";

// Each window's outer size, frame and title bar included, wherever the system keeps the
// designed pixels.
constexpr SIZE kPanelSize = {241, 157};
constexpr SIZE kPlatformWindowSize = {192, 107};

// How the launcher starts a tool.
enum class StartKind { Direct, Shell, Batch };
// A direct start (the batch tool's too) waits this long at most for the tool to take input, so
// a tool that never does holds the next click no longer.
constexpr DWORD kInputIdleBoundMs = 1000;
// A shell start opens its tool: a tool that needs administrator rights asks for them itself,
// the launcher never does.
constexpr wchar_t kShellVerb[] = L"open";

struct Tool {
    const wchar_t* relativePath;  // below the run directory
    StartKind kind;
};

// A row of the table as plain constants, so that a program can build its buttons from it with
// nothing made at run time: the benchmarks' minimal program (tests/bench/minimal_window.cpp).
struct ButtonRow {
    int id;
    const wchar_t* caption;
    RECT client;    // left, top, right, bottom in its window's client area
    Tool tools[2];  // in the order they start; those without a path are no tools
};

// The panel's buttons, in id order.
constexpr ButtonRow kPanelRows[] = {
    {kBurnInId, L"拷机", {188, 10, 188 + 32, 10 + 104}, {}},
    {kMonitorId, L"显示器测试", {100, 82, 100 + 80, 82 + 32},
     {{L"POS Test Tools\\everestultimate\\everest.exe", StartKind::Direct}}},
    {kReceiptPrinterId, L"小票机测试", {12, 82, 12 + 80, 82 + 32},
     {{L"POS Test Tools\\小票机测试.exe", StartKind::Direct}}},
    {kNetworkCardId, L"网卡测试", {12, 46, 12 + 80, 46 + 32}, {{L"POS Test Tools\\网卡测试.bat", StartKind::Batch}}},
    {kHardDiskId, L"硬盘测试", {100, 46, 100 + 80, 46 + 32}, {{L"POS Test Tools\\硬盘测试.exe", StartKind::Shell}}},
    {kKeyboardId, L"键盘测试", {12, 10, 12 + 80, 10 + 32}, {{L"POS Test Tools\\键盘测试.exe", StartKind::Direct}}},
    {kCustomerDisplayId, L"客显测试", {100, 10, 100 + 80, 10 + 32},
     {{L"POS Test Tools\\客显测试.exe", StartKind::Direct}}},
};
// Celeron CPU and Atom CPU; Celeron starts two tools.
constexpr ButtonRow kPlatformRows[] = {
    {kCeleronId, L"Celeron CPU", {96, 24, 96 + 80, 24 + 32},
     {{L"POS Test Tools\\RealTemp_370\\RealTemp.exe", StartKind::Shell},
      {L"POS Test Tools\\LinX-0.6.5\\LinX.exe", StartKind::Shell}}},
    {kAtomId, L"Atom CPU", {8, 24, 8 + 80, 24 + 32},
     {{L"POS Test Tools\\Burn-in Test\\BurnInTestPro V3.0.exe", StartKind::Shell}}},
};

// A row as the tests use it.
struct Button {
    int id;
    const wchar_t* caption;
    RECT client;              // left, top, right, bottom in its window's client area
    std::vector<Tool> tools;  // in the order they start; none for the burn-in button
};

// kPanelRows and kPlatformRows as the tests use them.
extern const std::vector<Button> kPanelButtons;
// The six panel buttons that start a tool (all but 拷机), in id order.
extern const std::vector<Button> kLaunchingButtons;
extern const std::vector<Button> kPlatformButtons;

// The button with the id in the table, or null.
const Button* FindButton(const std::vector<Button>& table, int id);
// The button with the id in the table; the id must be there.
const Button& ButtonOf(const std::vector<Button>& table, int id);
// Every tool a button of either window starts.
std::vector<Tool> AllTools();

// Where Tab (step +1) or Shift+Tab (-1) takes the focus from the panel button with the id.
int NextInTabCycle(int id, int step);
// The panel's Tab cycle, starting at kPanelStartFocusId.
extern const std::vector<int> kTabCycle;

// Both windows: caption, system menu and clipped children, nothing else of the launcher's own.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// Every button of both windows: a multi-line push button, text centred both ways, a tab stop.
constexpr DWORD kButtonStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | BS_MULTILINE | BS_CENTER | BS_VCENTER;

}  // namespace support
