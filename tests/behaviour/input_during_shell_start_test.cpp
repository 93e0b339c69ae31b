// A second tap while a click's shell start is under way. Windows' shell start hands on messages
// while it works (a security warning up, consent asked without the secure desktop), so a tap
// made meanwhile reaches the launcher's windows from inside the first click's handler. It must
// neither end the launcher nor lose or repeat a tool: the first click starts exactly its tools,
// the platform window goes, and the panel takes input again. A click, the close box and Alt+F4
// handed on there are dropped by the launcher (take that rule out and those rows fail); Esc is
// read only by the launcher's own loops, so its row checks that Esc handed on by another loop
// stays harmless.
//
// The call recorder makes every shell start of the launcher first run a plain message loop
// until the test lets it go (fault::kPumpingShell); the test gives its second input, waits until that loop takes it,
// and only then lets the start go on (the loop finishes handing it on first). The later starts of
// the click (Celeron's LinX) find the loop let go, and hand on once what waits. Each start, as
// the recorder saw it when asked, after its loop and when it returned, is owned by the clicked
// window, which is still shown: the shell puts its prompts in front of that window, so the
// platform window may go only after its last start.
#include "buttons.h"
#include "call_log.h"
#include "closing.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "stub_log.h"
#include "text.h"
#include "wait.h"

#include <cwchar>
#include <sstream>

using namespace support;

namespace {

// The recorder's loop, seen from outside: it begins at each shell start and runs until
// released; its log names each input it hands on.
class ShellLoop {
public:
    explicit ShellLoop(const std::wstring& folder)
        : log_(Join(folder, L"pump.log")),
          name_(L"VantrellPumpRelease-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount())),
          release_(CreateEventW(nullptr, TRUE, FALSE, name_.c_str()))
    {
    }
    ~ShellLoop()
    {
        Release();  // the launcher must not be left waiting in its loop
        CloseHandle(release_);
    }

    // For the launcher about to start.
    void Announce(bool on) const
    {
        SetEnvironmentVariableW(L"VANTRELL_PUMP_LOG", on ? log_.c_str() : nullptr);
        SetEnvironmentVariableW(L"VANTRELL_PUMP_RELEASE", on ? name_.c_str() : nullptr);
    }

    ::testing::AssertionResult Began()
    {
        if (WaitFor([&] { return !Lines(L"pumping").empty(); }, 30000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no shell start began; log: " << Utf8(Log());
    }

    // Waits until the loop takes the message (with the key, if one is given) to hand it on.
    ::testing::AssertionResult Takes(UINT message, WPARAM key)
    {
        auto seen = [&] {
            for (const std::wstring& line : Lines(L"handing on")) {
                std::wistringstream fields(line);
                std::wstring what, number, parameter;
                std::getline(fields, what, L'\t');
                std::getline(fields, number, L'\t');
                std::getline(fields, parameter);
                if (std::wcstoull(number.c_str(), nullptr, 16) == message &&
                    (key == 0 || std::wcstoull(parameter.c_str(), nullptr, 16) == key))
                    return true;
            }
            return false;
        };
        if (WaitFor(seen, 30000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the shell start's loop never took message " << Hex(message)
                                             << "; log: " << Utf8(Log());
    }

    void Release() const { SetEvent(release_); }

private:
    std::wstring Log() const { return FromUtf8(ReadAll(log_)); }

    std::vector<std::wstring> Lines(const std::wstring& starting) const
    {
        std::vector<std::wstring> lines;
        std::wistringstream log(Log());
        std::wstring line;
        while (std::getline(log, line))
            if (line.compare(0, starting.size(), starting) == 0)
                lines.push_back(line);
        return lines;
    }

    std::wstring log_, name_;
    HANDLE release_;
};

// The first click, on the panel or, opened by 拷机 first, on the platform window; then, while its
// shell start runs, a click on a button of the same window or a request to close it.
struct Sequence {
    const char* name;
    bool onPlatform;
    int first;
    int thenClick;       // a button's id, or 0 for a close request
    CloseWay thenClose;
};

const Sequence kSequences[] = {
    {"CeleronThenCloseBox", true, kCeleronId, 0, CloseWay::CloseBox},
    {"CeleronThenAltF4", true, kCeleronId, 0, CloseWay::AltF4},
    {"AtomThenCloseBox", true, kAtomId, 0, CloseWay::CloseBox},
    {"CeleronThenAtom", true, kCeleronId, kAtomId, {}},
    {"HardDiskThenKeyboard", false, kHardDiskId, kKeyboardId, {}},
    // Reaches the focused platform button, which ignores it: no close to drop.
    {"CeleronThenEscapeOnlyTheButtonSees", true, kCeleronId, 0, CloseWay::Escape},
    {"CeleronTwice", true, kCeleronId, kCeleronId, {}},
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

// The message that ends the second input: a button's release, a press on the close box (the
// window follows the mouse to its release itself), a key's release.
UINT LastMessageOf(const Sequence& sequence, WPARAM* key)
{
    *key = 0;
    if (sequence.thenClick != 0)
        return WM_LBUTTONUP;
    switch (sequence.thenClose) {
    case CloseWay::CloseBox: return WM_NCLBUTTONDOWN;
    case CloseWay::AltF4: *key = VK_F4; return WM_SYSKEYUP;
    case CloseWay::Escape: *key = VK_ESCAPE; return WM_KEYUP;
    case CloseWay::SystemMenu: break;
    }
    return 0;
}

class InputDuringShellStartTest : public testing::TestWithParam<Sequence> {};

TEST_P(InputDuringShellStartTest, StartsTheFirstClicksToolsOnceAndTheLauncherLives)
{
    const Sequence& sequence = GetParam();
    RunFolderOptions options;
    options.faults = fault::kPumpingShell;
    RunFolder folder(options);
    ShellLoop loop(FolderOf(folder.StubLogPath()));
    loop.Announce(true);
    bool started = folder.Start();
    loop.Announce(false);
    ASSERT_TRUE(started);

    HWND window = folder.Panel();
    if (sequence.onPlatform) {
        ASSERT_TRUE(folder.OpenPlatformWindow(&window));
    }
    const Button& first = ButtonOf(sequence.onPlatform ? kPlatformButtons : kPanelButtons, sequence.first);
    const StartMark mark = folder.Mark();
    const std::size_t before = folder.Calls().size();
    ASSERT_TRUE(ClickButtonTaken(GetDlgItem(window, first.id)));
    ASSERT_TRUE(loop.Began());

    if (sequence.thenClick != 0) {
        ASSERT_TRUE(ClickButton(GetDlgItem(window, sequence.thenClick)));
    } else {
        ASSERT_TRUE(Close(window, sequence.thenClose));
    }
    WPARAM key;
    const UINT last = LastMessageOf(sequence, &key);
    const ::testing::AssertionResult taken = loop.Takes(last, key);
    loop.Release();
    ASSERT_TRUE(taken) << "the second input must reach the launcher while the shell start runs";

    EXPECT_TRUE(folder.StartedSince(mark, folder.ToolPaths(first)));
    const std::vector<Call> starts =
        CallsNamed(CallsSince(folder.Calls(), before), {L"ShellExecuteW", L"ShellExecuteW pumped", L"ShellExecuteW returned"});
    EXPECT_EQ(starts.size(), 3 * folder.ToolPaths(first).size()) << "the shell starts:" << Utf8(Listed(starts));
    for (const Call& start : starts) {
        EXPECT_EQ(HandleNumber(start[L"owner"]), HandleNumber(window)) << "owned by another window:" << Utf8(Listed({start}));
        EXPECT_EQ(start[L"owner state"], L"shown") << "the clicked window at the start:" << Utf8(Listed(starts));
    }
    if (sequence.onPlatform) {
        EXPECT_TRUE(folder.WaitForPlatformWindowToGo()) << "the platform window is still open";
    }
    HWND panel = folder.Panel();
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) && GetForegroundWindow() == panel; }))
        << "panel enabled: " << (IsWindowEnabled(panel) != FALSE)
        << ", in front: " << Hex(HandleToULong(GetForegroundWindow())) << " (the panel is " << Hex(HandleToULong(panel))
        << ")";
    const std::vector<HWND> shown = folder.Launcher().VisibleWindows();
    std::wstring listed;
    for (HWND each : shown)
        listed += L" " + ClassOf(each) + L" \"" + TextOf(each) + L"\"";
    EXPECT_TRUE(shown.size() == 1 && shown.front() == panel) << "the launcher shows:" << Utf8(listed);
    EXPECT_TRUE(folder.EndsWhenClosed(CloseWay::Escape));
}

INSTANTIATE_TEST_SUITE_P(SecondInputs, InputDuringShellStartTest, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

}  // namespace
