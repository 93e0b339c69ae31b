// Running out of memory: the launcher, its first allocation after start-up's failed by the call
// recorder, shows an error box when a button needs memory, and ends with exit code -1 once it
// is dismissed.
#include "buttons.h"
#include "input.h"
#include "pixels.h"
#include "run_folder.h"
#include "screen.h"
#include "wait.h"

#include <cstdlib>

using namespace support;

namespace {

// Which of the four message box icons the box shows: the one its pixels are closest to.
std::string ShownIcon(HWND iconControl)
{
    RECT rect;
    GetWindowRect(iconControl, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    std::vector<DWORD> shown = Capture(screen, rect.left, rect.top, width, height);
    ReleaseDC(nullptr, screen);

    const std::pair<const char*, LPCSTR> kIcons[] = {
        {"error", IDI_HAND}, {"warning", IDI_EXCLAMATION}, {"information", IDI_ASTERISK}, {"question", IDI_QUESTION}};
    std::string nearest;
    long long best = -1;
    for (auto [name, icon] : kIcons) {
        long long difference = Difference(shown, Render(LoadIconA(nullptr, icon), width, height, shown.front()));
        if (best < 0 || difference < best) {
            best = difference;
            nearest = name;
        }
    }
    return nearest;
}

enum class Dismissal { EnterKey, OkButton };

class FatalErrorTest : public testing::TestWithParam<Dismissal> {};

TEST_P(FatalErrorTest, ShowsAnErrorBoxAndEndsWithExitCodeMinusOne)
{
    RunFolderOptions options;
    options.faults = fault::FailAllocation(2);
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start()) << "start-up's one allocation succeeds, so the panel shows";

    const StartMark mark = folder.Mark();
    ASSERT_TRUE(ClickButton(folder.PanelButton(kKeyboardId)));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND window : folder.Launcher().VisibleWindows())
            if (window != folder.Panel())
                box = window;
        return box != nullptr;
    })) << "no message box";

    EXPECT_EQ(ClassOf(box), L"#32770");
    EXPECT_EQ(TextOf(box), L"Vantrell");
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    HWND icon = nullptr;
    for (HWND child : ChildrenOf(box))
        if (icon == nullptr && lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0 &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            icon = child;
    ASSERT_NE(icon, nullptr) << "the box shows no icon";
    // The message reads as written on any system language.
    bool said = false;
    for (HWND child : ChildrenOf(box))
        said = said || TextOf(child) == L"内存不足，程序无法继续运行。";
    EXPECT_TRUE(said) << "the box does not say that memory ran out";
    ASSERT_TRUE(MakeForeground(box));
    // The box may not have painted yet when it first shows.
    std::string shown;
    WaitFor([&] { return (shown = ShownIcon(icon)) == "error"; }, 20000);
    EXPECT_EQ(shown, "error");
    EXPECT_TRUE(folder.Launcher().Running()) << "the launcher ended before the box was dismissed";

    if (GetParam() == Dismissal::EnterKey) {
        PressKey(VK_RETURN);
    } else {
        HWND ok = GetDlgItem(box, IDOK);
        ASSERT_NE(ok, nullptr);
        // A slow machine may still be laying the box out: click once the button is in reach.
        ASSERT_TRUE(WaitFor([&] { return ClickButton(ok); }, 20000)) << "the OK button could not be clicked";
    }
    DWORD exitCode = 0;
    ASSERT_TRUE(folder.Launcher().WaitForExit(&exitCode)) << "the launcher is still running";
    EXPECT_EQ(exitCode, 0xFFFFFFFFu);

    EXPECT_TRUE(folder.StartedSince(mark, {}));
}

INSTANTIATE_TEST_SUITE_P(BoxDismissals, FatalErrorTest, testing::Values(Dismissal::EnterKey, Dismissal::OkButton),
                         [](const testing::TestParamInfo<Dismissal>& info) {
                             return std::string(info.param == Dismissal::EnterKey ? "ByEnter" : "ByOk");
                         });

}  // namespace
