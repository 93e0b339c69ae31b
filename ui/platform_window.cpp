// The platform selection window: opened modally by the panel's burn-in button (its handler
// is with the panel's), it starts the burn-in tools that suit the CPU and closes itself.
#include "app/frame.h"
#include "launch/tool_launcher.h"
#include "res/icons.h"
#include "ui/window_loading.h"
#include "ui/window_definition.h"

#include <iterator>

namespace {

HWND PlatformWindow() { return LoadedWindow(窗口_平台选择); }

void 按钮_Celeron_Click()
{
    LaunchThroughShell(PlatformWindow(), L"\\POS Test Tools\\RealTemp_370\\RealTemp.exe");
    LaunchThroughShell(PlatformWindow(), L"\\POS Test Tools\\LinX-0.6.5\\LinX.exe");
    UnloadWindow(窗口_平台选择);
}

void 按钮_Atom_Click()
{
    LaunchThroughShell(PlatformWindow(), L"\\POS Test Tools\\Burn-in Test\\BurnInTestPro V3.0.exe");
    UnloadWindow(窗口_平台选择);
}

constexpr ButtonDefinition kButtons[] = {
    PlainButton("按钮_Celeron", L"Celeron CPU", 96, 24, 80, 32, 按钮_Celeron_Click),
    PlainButton("按钮_Atom", L"Atom CPU", 8, 24, 80, 32, 按钮_Atom_Click),
};
static_assert(std::size(kButtons) == 2, "two platforms, ids 100 and 110");
static_assert(std::size(kButtons) <= kMaxButtons, "the window layer orders at most kMaxButtons buttons");

constexpr int 按钮_Celeron_Id = ControlId(0);
constexpr int 按钮_Atom_Id = ControlId(1);
static_assert(IdNamesButton(kButtons, 按钮_Celeron_Id, "按钮_Celeron") && IdNamesButton(kButtons, 按钮_Atom_Id, "按钮_Atom"),
              "each id names the button of its row");

// As on the panel, the last-defined button has the focus when the window first shows.
constexpr int kStartFocusId = 按钮_Atom_Id;
static_assert(ControlId(FirstInTabCycle(kButtons)) == kStartFocusId, "the Tab cycle begins with the start focus");

}  // namespace

extern const WindowDefinition 窗口_平台选择 = PlainWindow(
    "窗口_平台选择", L"CPU平台选择", 192, 107, kDummyIcon, kDummyIconLength, kButtons, std::size(kButtons));
