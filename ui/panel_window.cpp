// The test panel: the startup window, seven buttons, six of which start a tool.
#include "app/frame.h"
#include "launch/tool_launcher.h"
#include "res/icons.h"
#include "ui/window_loading.h"
#include "ui/window_definition.h"

#include <iterator>

namespace {

HWND Panel() { return LoadedWindow(窗口_测试面板); }

// Burn-in asks for the CPU platform first; the platform window starts the tools.
void 按钮_拷机_Click()
{
    LoadWindow(窗口_平台选择, nullptr, true);  // returns once the window is gone
}

void 按钮_显示器_Click() { LaunchDirect(Panel(), L"\\POS Test Tools\\everestultimate\\everest.exe"); }
void 按钮_打印机_Click() { LaunchDirect(Panel(), L"\\POS Test Tools\\小票机测试.exe"); }
void 按钮_网卡_Click() { LaunchDirect(Panel(), L"\\POS Test Tools\\网卡测试.bat"); }
void 按钮_硬盘_Click() { LaunchThroughShell(Panel(), L"\\POS Test Tools\\硬盘测试.exe"); }
void 按钮_键盘_Click() { LaunchDirect(Panel(), L"\\POS Test Tools\\键盘测试.exe"); }
void 按钮_客显_Click() { LaunchDirect(Panel(), L"\\POS Test Tools\\客显测试.exe"); }

// Definition order gives the control ids, and reversed, the Tab cycle.
constexpr ButtonDefinition kButtons[] = {
    PlainButton("按钮_拷机", L"拷机", 188, 10, 32, 104, 按钮_拷机_Click),
    PlainButton("按钮_显示器", L"显示器测试", 100, 82, 80, 32, 按钮_显示器_Click),
    PlainButton("按钮_打印机", L"小票机测试", 12, 82, 80, 32, 按钮_打印机_Click),
    PlainButton("按钮_网卡", L"网卡测试", 12, 46, 80, 32, 按钮_网卡_Click),
    PlainButton("按钮_硬盘", L"硬盘测试", 100, 46, 80, 32, 按钮_硬盘_Click),
    PlainButton("按钮_键盘", L"键盘测试", 12, 10, 80, 32, 按钮_键盘_Click),
    PlainButton("按钮_客显", L"客显测试", 100, 10, 80, 32, 按钮_客显_Click),
};
static_assert(std::size(kButtons) == 7, "the panel has seven buttons, ids 100 to 160");
static_assert(std::size(kButtons) <= kMaxButtons, "the window layer orders at most kMaxButtons buttons");

constexpr int 按钮_拷机_Id = ControlId(0);
constexpr int 按钮_显示器_Id = ControlId(1);
constexpr int 按钮_打印机_Id = ControlId(2);
constexpr int 按钮_网卡_Id = ControlId(3);
constexpr int 按钮_硬盘_Id = ControlId(4);
constexpr int 按钮_键盘_Id = ControlId(5);
constexpr int 按钮_客显_Id = ControlId(6);
static_assert(IdNamesButton(kButtons, 按钮_拷机_Id, "按钮_拷机") && IdNamesButton(kButtons, 按钮_显示器_Id, "按钮_显示器") &&
                  IdNamesButton(kButtons, 按钮_打印机_Id, "按钮_打印机") && IdNamesButton(kButtons, 按钮_网卡_Id, "按钮_网卡") &&
                  IdNamesButton(kButtons, 按钮_硬盘_Id, "按钮_硬盘") && IdNamesButton(kButtons, 按钮_键盘_Id, "按钮_键盘") &&
                  IdNamesButton(kButtons, 按钮_客显_Id, "按钮_客显"),
              "each id names the button of its row");

// The first of the Tab cycle has the focus when the panel first shows: with every Tab order
// equal, the last-defined button, so a row appended moves it.
constexpr int kStartFocusId = 按钮_客显_Id;
static_assert(ControlId(FirstInTabCycle(kButtons)) == kStartFocusId, "the Tab cycle begins with the start focus");

}  // namespace

extern const WindowDefinition 窗口_测试面板 = PlainWindow(
    "窗口_测试面板", L"Vantrell", 241, 157, kToolboxIcon, kToolboxIconLength, kButtons, std::size(kButtons));
