// The platform selection window: opened modally by the panel's burn-in button (its handler
// is with the panel's), it starts the burn-in tools that suit the CPU and closes itself.
#include "launch/tool_launcher.h"
#include "res/icons.h"
#include "ui/modal.h"
#include "ui/window_definition.h"

#include <iterator>

namespace {

void 按钮_Celeron_Click()
{
    LaunchThroughShell("\\POS Test Tools\\RealTemp_370\\RealTemp.exe");
    LaunchThroughShell("\\POS Test Tools\\LinX-0.6.5\\LinX.exe");
    UnloadWindow(窗口_平台选择);
}

void 按钮_Atom_Click()
{
    LaunchThroughShell("\\POS Test Tools\\Burn-in Test\\BurnInTestPro V3.0.exe");
    UnloadWindow(窗口_平台选择);
}

const ButtonDefinition kButtons[] = {
    PlainButton("按钮_Celeron", "Celeron CPU", 96, 24, 80, 32, 按钮_Celeron_Click),
    PlainButton("按钮_Atom", "Atom CPU", 8, 24, 80, 32, 按钮_Atom_Click),
};
static_assert(std::size(kButtons) == 2, "two platforms, ids 100 and 110");

}  // namespace

extern const WindowDefinition 窗口_平台选择 = {
    "窗口_平台选择",
    "CPU平台选择",
    50, 50, 192, 107,
    StartPosition::CentredOnScreen,
    /* visible */ true,
    /* enabled */ true,
    /* controlBox */ true,
    /* minimiseBox */ false,
    /* maximiseBox */ false,
    /* movable */ true,
    kSystemFaceColour,
    kDummyIcon, kDummyIconLength,
    /* escCloses */ true,
    /* enterMovesFocus */ false,
    /* shownInTaskBar */ true,
    /* alwaysOnTop */ false,
    kButtons, static_cast<int>(std::size(kButtons)),
};
