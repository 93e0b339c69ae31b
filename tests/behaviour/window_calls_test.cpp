// What building each window asks of Windows, every argument as the call recorder sees it reach
// Windows from the launcher as it ships, against the tests' own statement of the design: the
// hidden owner, each window and its buttons with their styles, places, owners and ids, the two
// icons of each window made from its one 128-pixel image in full colour, the stock font handed
// to each, the buttons shown without activation and then the window.
#include "buttons.h"
#include "closing.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "hex.h"

#include <map>

using namespace support;

namespace {

// The size of an icon file's first image and its width and height as its header gives them
// (the height counts the mask rows too, so half of it), or zeros.
struct IconImage {
    unsigned long bytes;
    long width, height;
};
IconImage FirstImageOf(const wchar_t* name)
{
    const std::vector<unsigned char> file = FileBytes(Join(BuildDirectory(), name));
    auto dword = [&](std::size_t at) {
        return at + 4 <= file.size() ? file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                           static_cast<unsigned long>(file[at + 3]) << 24
                                     : 0ul;
    };
    const unsigned long offset = dword(18);
    return {dword(14), static_cast<long>(dword(offset + 4)), static_cast<long>(dword(offset + 8)) / 2};
}

// The calls as this test compares them, the windows named in place of their handles.
std::vector<std::wstring> Described(const std::vector<Call>& calls)
{
    std::map<unsigned long, std::wstring> names = {{0, L"none"}};
    auto name = [&](const std::wstring& recorded) {
        auto found = names.find(HandleNumber(recorded));
        return found != names.end() ? found->second : L"another window " + recorded;
    };
    std::vector<std::wstring> described;
    for (const Call& call : calls) {
        if (call.name == L"CreateWindowExW") {
            const std::wstring text = Unquoted(call[L"name"]);
            const bool button = call[L"class"] == Quoted(L"BUTTON");
            const std::wstring made = button ? L"button " + std::to_wstring(HandleNumber(call[L"menu"]))
                                     : text.empty() ? L"the hidden owner"
                                                    : L"window " + text;
            // The hidden owner's class is its own, by any name.
            const std::wstring windowClass = button || !text.empty() || call[L"class"] == Quoted(kLauncherWindowClass)
                                                 ? call[L"class"]
                                                 : L"a class of its own";
            described.push_back(L"CreateWindowExW(" + call[L"exStyle"] + L", " + windowClass + L", " +
                                call[L"name"] + L", " + call[L"style"] + L", " + call[L"x"] + L"," + call[L"y"] +
                                L" " + call[L"width"] + L"x" + call[L"height"] + L", owner or parent " +
                                name(call[L"parent"]) + L", menu or id " +
                                (button ? std::to_wstring(HandleNumber(call[L"menu"])) : call[L"menu"]) + L") = " +
                                made);
            names[HandleNumber(call[L"result"])] = made;
        } else if (call.name == L"CreateIconFromResourceEx" || call.name == L"CreateIconFromResource") {
            described.push_back(call.name + L"(" + call[L"bytes"] + L" bytes, icon " + call[L"icon"] + L", version " +
                                call[L"version"] + L", " + call[L"width"] + L"x" + call[L"height"] + L", flags " +
                                call[L"flags"] + L")" + (call[L"result"] == L"(null)" ? L" = none" : L""));
        } else if (call.name == L"SendMessageW") {
            described.push_back(L"WM_SETFONT(" + name(call[L"window"]) + L", " + call[L"font"] + L")");
        } else if (call.name == L"ShowWindow") {
            described.push_back(L"ShowWindow(" + name(call[L"window"]) + L", " + call[L"asked"] + L")");
        }
    }
    return described;
}

// Where the calls asked for first differ from the design's, and both from there on.
std::wstring FirstDifference(const std::vector<std::wstring>& asked, const std::vector<std::wstring>& designed)
{
    std::size_t same = 0;
    while (same < asked.size() && same < designed.size() && asked[same] == designed[same])
        ++same;
    std::wstring text = L"the calls agree up to call " + std::to_wstring(same) + L" of " +
                        std::to_wstring(designed.size()) + L"\nasked for from there:";
    for (std::size_t i = same; i < asked.size(); ++i)
        text += L"\n  " + asked[i];
    text += L"\nthe design says:";
    for (std::size_t i = same; i < designed.size(); ++i)
        text += L"\n  " + designed[i];
    return text;
}

// The calls that building a window of the design makes, in order.
void AddWindowAsDesigned(std::vector<std::wstring>& calls, const wchar_t* caption, POINT origin, SIZE size,
                         const wchar_t* owner, const std::vector<Button>& buttons, const IconImage& icon)
{
    const std::wstring window = L"window " + std::wstring(caption);
    calls.push_back(L"CreateWindowExW(" + Hex<std::wstring>(DWORD{0}) + L", " + Quoted(kLauncherWindowClass) + L", " +
                    Quoted(caption) + L", " + Hex<std::wstring>(kWindowStyle) + L", " + std::to_wstring(origin.x) +
                    L"," + std::to_wstring(origin.y) + L" " + std::to_wstring(size.cx) + L"x" +
                    std::to_wstring(size.cy) + L", owner or parent " + owner + L", menu or id (null)) = " + window);
    // The big icon and the small, each from the one image at its own size, in full colour.
    for (int i = 0; i < 2; ++i)
        calls.push_back(L"CreateIconFromResourceEx(" + std::to_wstring(icon.bytes) + L" bytes, icon 1, version " +
                        Hex<std::wstring>(DWORD{0x00030000}) + L", " + std::to_wstring(icon.width) + L"x" +
                        std::to_wstring(icon.height) + L", flags " + Hex<std::wstring>(UINT{LR_DEFAULTCOLOR}) + L")");
    calls.push_back(L"WM_SETFONT(" + window + L", the stock font)");
    for (const Button& button : buttons) {
        const std::wstring name = L"button " + std::to_wstring(button.id);
        calls.push_back(L"CreateWindowExW(" + Hex<std::wstring>(DWORD{0}) + L", " + Quoted(L"BUTTON") + L", " +
                        Quoted(button.caption) + L", " + Hex<std::wstring>(kButtonStyle) + L", " +
                        std::to_wstring(button.client.left) + L"," + std::to_wstring(button.client.top) + L" " +
                        std::to_wstring(button.client.right - button.client.left) + L"x" +
                        std::to_wstring(button.client.bottom - button.client.top) + L", owner or parent " + window +
                        L", menu or id " + std::to_wstring(button.id) + L") = " + name);
        calls.push_back(L"WM_SETFONT(" + name + L", the stock font)");
    }
    for (const Button& button : buttons)
        calls.push_back(L"ShowWindow(button " + std::to_wstring(button.id) + L", " + std::to_wstring(SW_SHOWNA) + L")");
    calls.push_back(L"ShowWindow(" + window + L", " + std::to_wstring(SW_SHOW) + L")");
}

TEST(WindowCallsTest, BothWindowsAreBuiltAsDesigned)
{
    RunFolderOptions options;
    options.recordCalls = true;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    ASSERT_TRUE(folder.OpenPlatformWindow());
    ASSERT_TRUE(folder.ClosePlatformWindow(CloseWay::Escape));

    Desktop desktop;
    ASSERT_TRUE(DesktopAsMade(&desktop));
    POINT panelOrigin, platformOrigin;
    ASSERT_TRUE(OriginOnThisScreen(desktop, kPanelCentring, &panelOrigin));
    ASSERT_TRUE(OriginOnThisScreen(desktop, kPlatformCentring, &platformOrigin));
    const IconImage toolbox = FirstImageOf(L"toolbox.ico"), dummy = FirstImageOf(L"dummy.ico");
    ASSERT_NE(toolbox.bytes, 0u) << "toolbox.ico is not beside the test program";
    ASSERT_NE(dummy.bytes, 0u) << "dummy.ico is not beside the test program";

    // The hidden owner: a tool window, style 0, no place, no caption.
    std::vector<std::wstring> expected = {L"CreateWindowExW(" + Hex<std::wstring>(DWORD{WS_EX_TOOLWINDOW}) + L", " +
                                          L"a class of its own, " + Quoted(L"") + L", " +
                                          Hex<std::wstring>(DWORD{0}) +
                                          L", 0,0 0x0, owner or parent none, menu or id (null)) = the hidden owner"};
    AddWindowAsDesigned(expected, kPanelCaption, panelOrigin, kPanelSize, L"none", kPanelButtons, toolbox);
    AddWindowAsDesigned(expected, kPlatformCaption, platformOrigin, kPlatformWindowSize, L"the hidden owner",
                        kPlatformButtons, dummy);
    const std::vector<Call> calls = CallsNamed(
        folder.Calls(), {L"CreateWindowExW", L"CreateIconFromResourceEx", L"CreateIconFromResource", L"SendMessageW",
                         L"ShowWindow"});
    const std::vector<std::wstring> asked = Described(calls);
    EXPECT_TRUE(asked == expected) << Utf8(FirstDifference(asked, expected));
}

}  // namespace
