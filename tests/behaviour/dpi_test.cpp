// Both windows on a screen of more than 96 DPI, as XP at "large fonts" or Vista and 7 at 125 %
// show them: the windows and buttons keep their designed pixels, and every caption stands
// whole on one line inside its button; where the font for that cannot be made, the buttons
// take the stock font. The run's screen DPI is named by VANTRELL_EXPECTED_DPI
// (96 when unset).
#include "button_layout.h"
#include "buttons.h"
#include "call_log.h"
#include "input.h"
#include "pixels.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

#include <cwchar>
#include <ostream>

using namespace support;

namespace {

int ExpectedDpi()
{
    const wchar_t* named = _wgetenv(L"VANTRELL_EXPECTED_DPI");
    return named == nullptr || *named == L'\0' ? 96 : static_cast<int>(std::wcstol(named, nullptr, 10));
}

int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

struct WindowCase {
    const char* name;
    const std::vector<Button>* buttons;
    SIZE outer;
    bool opensFromBurnIn;  // the platform selection window, opened with a click on 拷机
    int stackedId;         // the tall button whose two characters may stand one above the other, or 0
};

const WindowCase kWindows[] = {
    {"the panel", &kPanelButtons, kPanelSize, false, kBurnInId},
    {"the platform selection window", &kPlatformButtons, kPlatformWindowSize, true, 0},
};

// Face colour a caption keeps between itself and the button's edge, on every side.
constexpr int kMinMargin = 2;

// How a caption lies in its button, read off the button's pixels.
struct CaptionLook {
    SIZE button;
    RECT box;         // the pixels that are not face colour inside the edge; empty when none
    int bands;        // runs of rows that hold text: the lines shown
    RECT margins;     // face colour between the box and the edge, per side
    int facePercent;  // of the inside of the edge
};

std::ostream& operator<<(std::ostream& out, const CaptionLook& look)
{
    if (IsRectEmpty(&look.box))
        return out << "no text inside the edge of the " << look.button.cx << "x" << look.button.cy
                   << " button, face colour on " << look.facePercent << "% of it";
    return out << "text in columns " << look.box.left << ".." << look.box.right - 1 << ", rows " << look.box.top
               << ".." << look.box.bottom - 1 << " of the " << look.button.cx << "x" << look.button.cy
               << " button, in " << look.bands << " band(s) of rows; face colour between it and the edge: left "
               << look.margins.left << ", top " << look.margins.top << ", right " << look.margins.right
               << ", bottom " << look.margins.bottom << " (at least " << kMinMargin << " each); face colour on "
               << look.facePercent << "% of the inside";
}

// pixels: the button's rectangle as Capture gives it; face: 0x00RRGGBB.
CaptionLook LookOfCaption(const std::vector<DWORD>& pixels, SIZE button, DWORD face)
{
    const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
    const RECT inside = {edgeX, edgeY, button.cx - edgeX, button.cy - edgeY};
    CaptionLook look = {button, {}, 0, {}, 0};
    int faceCount = 0;
    bool previousRowHasText = false;
    for (int y = inside.top; y < inside.bottom; ++y) {
        bool rowHasText = false;
        for (int x = inside.left; x < inside.right; ++x) {
            if (pixels[y * button.cx + x] == face) {
                ++faceCount;
                continue;
            }
            rowHasText = true;
            RECT pixel = {x, y, x + 1, y + 1};
            UnionRect(&look.box, &look.box, &pixel);
        }
        if (rowHasText && !previousRowHasText)
            ++look.bands;
        previousRowHasText = rowHasText;
    }
    look.margins = {look.box.left - inside.left, look.box.top - inside.top, inside.right - look.box.right,
                    inside.bottom - look.box.bottom};
    const int area = (inside.right - inside.left) * (inside.bottom - inside.top);
    look.facePercent = area > 0 ? faceCount * 100 / area : 0;
    return look;
}

bool StandsWhole(const CaptionLook& look, int linesAllowed)
{
    return !IsRectEmpty(&look.box) && look.bands >= 1 && look.bands <= linesAllowed &&
           look.margins.left >= kMinMargin && look.margins.top >= kMinMargin &&
           look.margins.right >= kMinMargin && look.margins.bottom >= kMinMargin;
}

CaptionLook LookOnScreen(HWND button)
{
    RECT place;
    GetWindowRect(button, &place);
    const SIZE size = {place.right - place.left, place.bottom - place.top};
    HDC screen = GetDC(nullptr);
    std::vector<DWORD> pixels = Capture(screen, place.left, place.top, size.cx, size.cy);
    ReleaseDC(nullptr, screen);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return LookOfCaption(pixels, size, GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face));
}

class DpiTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (other != nullptr)
            DestroyWindow(other);
    }

    // The window of the case, shown: the panel, or the platform window opened over it.
    HWND Show(const WindowCase& window)
    {
        if (!window.opensFromBurnIn)
            return folder.Panel();
        HWND platform = nullptr;
        EXPECT_TRUE(folder.OpenPlatformWindow(&platform));
        return platform;
    }

    // Another program's window comes to the front, away from the launcher's, with the mouse on
    // it: no button of the launcher shows the focus or the mouse.
    ::testing::AssertionResult DrawAttentionAway(HWND window)
    {
        if (other == nullptr)
            other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                    100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (other == nullptr)
            return ::testing::AssertionFailure() << "no window of our own";
        // Settled: a late focus event of the launcher's own activation must not take the front back.
        if (!SettleInFront(other))
            return ::testing::AssertionFailure() << "our own window could not be brought to the front";
        MoveCursorTo(CentreOf(other));
        if (!WaitFor([&] { return FocusedWindow(window) == nullptr; }, 20000))
            return ::testing::AssertionFailure() << "the launcher kept the focus on control "
                                                 << GetDlgCtrlID(FocusedWindow(window));
        return ::testing::AssertionSuccess();
    }

    RunFolder folder;
    HWND other = nullptr;
};

// Where the system stretches programs without a manifest (Windows 8.1 and later), they see
// 96 DPI whatever the screen's; the launcher then draws as at 96 and is enlarged as a picture.
TEST_F(DpiTest, TheTestProgramSeesTheScreenDpiOfThisRun)
{
    const int expected = ExpectedDpi(), seen = ScreenDpi();
    if (seen == 96 && expected > 96)
        GTEST_SKIP() << "the screen is set to " << expected
                     << " DPI, but a program without a manifest sees 96 here: the system stretches such programs";
    EXPECT_EQ(seen, expected) << "LOGPIXELSY of the screen";
}

TEST_F(DpiTest, WindowsAndButtonsKeepTheirDesignedPixels)
{
    ASSERT_TRUE(folder.Start());
    for (const WindowCase& expected : kWindows) {
        SCOPED_TRACE(expected.name);
        HWND window = Show(expected);
        ASSERT_NE(window, nullptr);

        RECT outer, client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        // The designed size, unless the title bar and frame leave too little of it for the
        // buttons: then the window is higher by what the lowest button and the design's top
        // margin need.
        const int frameHeight = (outer.bottom - outer.top) - client.bottom;
        int needed = 0, topMargin = expected.outer.cy;
        for (const Button& button : *expected.buttons) {
            needed = needed > button.client.bottom ? needed : button.client.bottom;
            topMargin = topMargin < button.client.top ? topMargin : button.client.top;
        }
        const int height = expected.outer.cy - frameHeight >= needed ? expected.outer.cy
                                                                      : frameHeight + needed + topMargin;
        EXPECT_EQ(outer.right - outer.left, expected.outer.cx);
        EXPECT_EQ(outer.bottom - outer.top, height) << "with a title bar and frame of " << frameHeight << " pixels";
        // Centred on the screen as designed, whatever the title bar's height.
        EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - expected.outer.cx) / 2);
        EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - expected.outer.cy) / 2);
        ExpectButtonsAsDefined(window, *expected.buttons);

        // A taller title bar leaves less client area: every button must still fit in it.
        for (const Button& button : *expected.buttons) {
            RECT inClient;
            IntersectRect(&inClient, &button.client, &client);
            EXPECT_TRUE(EqualRect(&inClient, &button.client))
                << "the " << client.right << "x" << client.bottom << " client area cuts the button with id "
                << button.id << " at " << button.client.left << "," << button.client.top << ".."
                << button.client.right << "," << button.client.bottom;
        }
    }
}

TEST_F(DpiTest, EveryCaptionStandsWholeOnOneLineInsideItsButton)
{
    // Stretched, the launcher draws as at 96, and the screen holds its picture enlarged, which a
    // program that itself sees 96 cannot read back in its own coordinates.
    if (ScreenDpi() == 96 && ExpectedDpi() > 96)
        GTEST_SKIP() << "the system stretches programs without a manifest: they draw as at 96 DPI";
    ASSERT_TRUE(folder.Start());
    for (const WindowCase& expected : kWindows) {
        SCOPED_TRACE(expected.name);
        HWND window = Show(expected);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(DrawAttentionAway(window));
        for (const Button& button : *expected.buttons) {
            const int linesAllowed = button.id == expected.stackedId ? 2 : 1;
            HWND control = GetDlgItem(window, button.id);
            ASSERT_NE(control, nullptr) << "no button with id " << button.id;
            // The button may still be painting after the focus left it.
            CaptionLook look = {};
            WaitFor([&] { return StandsWhole(look = LookOnScreen(control), linesAllowed); }, 10000);
            EXPECT_TRUE(StandsWhole(look, linesAllowed))
                << Utf8(button.caption) << " (at most " << linesAllowed << " line(s)): " << look;
        }
    }
}

// Above 96 DPI the captions take one font, made once: the stock font's face at the height its
// points have at 96 DPI (9 points, -12, for a Chinese system's stock font), handed to both
// windows and their nine buttons. At 96 the stock
// font itself is handed on and no font is made.
TEST_F(DpiTest, TheCaptionsTakeTheStockFacesHeightAt96Dpi)
{
    if (ScreenDpi() == 96 && ExpectedDpi() > 96)
        GTEST_SKIP() << "the system stretches programs without a manifest: they draw as at 96 DPI";
    RunFolderOptions options;
    options.recordCalls = true;
    RunFolder recorded(options);
    ASSERT_TRUE(recorded.Start());
    ASSERT_TRUE(recorded.OpenPlatformWindow());
    ASSERT_TRUE(recorded.ClosePlatformWindow(CloseWay::Escape));

    const std::vector<Call> calls = recorded.Calls();
    const std::vector<Call> fonts = CallsNamed(calls, {L"CreateFontIndirectW"});
    const std::vector<Call> handed = CallsNamed(calls, {L"SendMessageW"});
    EXPECT_EQ(handed.size(), 2 + kPanelButtons.size() + kPlatformButtons.size()) << Utf8(Listed(handed));
    if (ScreenDpi() == 96) {
        EXPECT_TRUE(fonts.empty()) << "a font was made at 96 DPI:" << Utf8(Listed(fonts));
        for (const Call& call : handed)
            EXPECT_EQ(call[L"font"], L"the stock font") << "handed to window " << Utf8(call[L"window"]);
        return;
    }
    LOGFONTW stock = {};
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock), static_cast<int>(sizeof stock));
    ASSERT_EQ(fonts.size(), 1u) << "fonts made:" << Utf8(Listed(fonts));
    EXPECT_EQ(fonts[0][L"face"], Quoted(stock.lfFaceName));
    // A whole number of points at this DPI.
    const int points = MulDiv(-stock.lfHeight, 72, ScreenDpi());
    ASSERT_EQ(MulDiv(points, ScreenDpi(), 72), -stock.lfHeight) << "the stock font is " << stock.lfHeight << " high";
    EXPECT_EQ(fonts[0][L"height"], std::to_wstring(-MulDiv(points, 96, 72)))
        << "the stock font is " << points << " points, " << stock.lfHeight << " high at " << ScreenDpi() << " DPI";
    for (const Call& call : handed)
        EXPECT_EQ(HandleNumber(call[L"font"]), HandleNumber(fonts[0][L"result"]))
            << "handed to window " << Utf8(call[L"window"]) << ": " << Utf8(call[L"font"]);
}

// The caption font at this DPI made to fail (by the call recorder): each button of both windows
// still has its caption, and is handed the stock font rather than none (which would leave the
// system's bitmap font drawing it). Handed over, as the font a button holds cannot be asked
// for from another process here.
TEST_F(DpiTest, WithoutItsCaptionFontEveryButtonIsHandedTheStockFont)
{
    if (ScreenDpi() == 96)
        GTEST_SKIP() << "at 96 DPI the captions take the stock font itself: no font is made";
    RunFolderOptions options;
    options.faults = fault::kFailFont;
    RunFolder failing(options);
    ASSERT_TRUE(failing.Start());
    HWND platform = nullptr;
    ASSERT_TRUE(failing.OpenPlatformWindow(&platform));
    ExpectButtonsAsDefined(failing.Panel(), kPanelButtons);
    ExpectButtonsAsDefined(platform, kPlatformButtons);

    const std::vector<Call> calls = failing.Calls();
    const std::vector<Call> fonts = CallsNamed(calls, {L"CreateFontIndirectW"});
    ASSERT_FALSE(fonts.empty()) << "no caption font was asked for";
    for (const Call& font : fonts)
        EXPECT_EQ(font[L"result"], L"(null)") << "the font was made after all";
    // Both windows and their nine buttons.
    const std::vector<Call> handed = CallsNamed(calls, {L"SendMessageW"});
    EXPECT_EQ(handed.size(), 2 + kPanelButtons.size() + kPlatformButtons.size()) << Listed(handed);
    for (const Call& call : handed)
        EXPECT_EQ(call[L"font"], L"the stock font") << "handed to window " << call[L"window"];
    ASSERT_TRUE(failing.ClosePlatformWindow(CloseWay::Escape));
}

}  // namespace
