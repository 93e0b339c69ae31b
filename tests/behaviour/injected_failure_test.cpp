// The failures the launcher must survive, made to happen in the launcher as it ships: the call
// recorder fails the call in its place (tests/support/call_log.h lists the faults), and its
// record shows what the launcher did about it.
// - A panel, or a button of it, that cannot be made at start-up: the fatal-error box without an
//   owner, exit code -1, no window of the launcher left behind.
// - An allocation of a launch that fails: the same box with its own message; nothing starts.
// - A platform window, or a button of it, that cannot be made: nothing stays disabled and no
//   half-built window stays, the panel takes the next click, the launcher ends when closed.
// - A window icon that CreateIconFromResourceEx cannot make: made once more the older way, and
//   the windows show as designed.
// And the recorder itself refuses a fault or setting it does not know, and so does a stub tool:
// a slip in a test's settings fails the test with the name, instead of running without the fault.
#include "button_layout.h"
#include "buttons.h"
#include "call_log.h"
#include "closing.h"
#include "input.h"
#include "paths.h"
#include "process.h"
#include "run_folder.h"
#include "stub_log.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

using namespace support;

namespace {

const wchar_t kStartupFailed[] = L"无法创建程序窗口，程序无法继续运行。";
const wchar_t kOutOfMemory[] = L"内存不足，程序无法继续运行。";
// MB_OK | MB_ICONERROR
const wchar_t kErrorBoxType[] = L"0x00000010";

BOOL CALLBACK CollectLauncherWindows(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<std::pair<DWORD, std::vector<HWND>*>*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->first && ClassOf(window) == kLauncherWindowClass)
        search->second->push_back(window);
    return TRUE;
}

// The launcher's windows of its own class, shown or hidden.
std::vector<HWND> LauncherWindows(const Process& launcher)
{
    std::vector<HWND> windows;
    std::pair<DWORD, std::vector<HWND>*> search{launcher.Id(), &windows};
    EnumWindows(CollectLauncherWindows, reinterpret_cast<LPARAM>(&search));
    return windows;
}

// The message box the launcher shows, once it shows; null if none does.
HWND WaitForBox(const Process& launcher)
{
    HWND box = nullptr;
    WaitFor([&] {
        for (HWND window : launcher.VisibleWindows())
            if (ClassOf(window) == L"#32770")
                box = window;
        return box != nullptr || !launcher.Running();
    });
    return box;
}

// The box was asked for as the fatal-error stop asks: no owner, the message, the error icon;
// dismissed with Enter, the launcher ends with exit code -1.
void ExpectFatalError(RunFolder& folder, HWND box, const wchar_t* message)
{
    const std::vector<Call> boxes = CallsNamed(folder.Calls(), {L"MessageBoxW"});
    ASSERT_EQ(boxes.size(), 1u) << "message boxes asked for:" << Listed(boxes);
    EXPECT_EQ(boxes[0][L"owner"], L"(null)");
    EXPECT_EQ(boxes[0][L"text"], Quoted(message));
    EXPECT_EQ(boxes[0][L"caption"], Quoted(L"Vantrell"));
    EXPECT_EQ(boxes[0][L"type"], kErrorBoxType);
    ASSERT_TRUE(MakeForeground(box));
    PressKey(VK_RETURN);
    DWORD exitCode = 0;
    ASSERT_TRUE(folder.Launcher().WaitForExit(&exitCode)) << "the launcher still runs after the box";
    EXPECT_EQ(exitCode, 0xFFFFFFFFu);
}

// ---- Start-up that cannot make its window ------------------------------------------------

struct MissingWindow {
    const char* label;
    const wchar_t* name;  // the caption of the window that cannot be made
};

class StartupFailureTest : public testing::TestWithParam<MissingWindow> {};

TEST_P(StartupFailureTest, ShowsTheFatalErrorBoxLeavesNoWindowAndEndsWithMinusOne)
{
    RunFolderOptions options;
    options.faults = fault::FailWindow(GetParam().name);
    RunFolder folder(options);
    ASSERT_TRUE(folder.Launch());
    const StartMark mark = folder.Mark();
    HWND box = WaitForBox(folder.Launcher());
    ASSERT_NE(box, nullptr) << "no message box; calls:" << Listed(folder.Calls());
    const std::vector<HWND> left = LauncherWindows(folder.Launcher());
    EXPECT_TRUE(left.empty()) << left.size() << " window(s) of the launcher still exist under the box";
    ExpectFatalError(folder, box, kStartupFailed);
    EXPECT_TRUE(folder.StartedSince(mark, {}));
}

INSTANTIATE_TEST_SUITE_P(MissingWindows, StartupFailureTest,
                         testing::Values(MissingWindow{"ThePanel", kPanelCaption}, MissingWindow{"AButton", L"键盘测试"}),
                         [](const testing::TestParamInfo<MissingWindow>& info) { return std::string(info.param.label); });

// ---- A launch that runs out of memory ----------------------------------------------------

struct FailingAllocation {
    const char* label;
    int number;  // counted from 1; start-up makes one
};

class OutOfMemoryTest : public testing::TestWithParam<FailingAllocation> {};

TEST_P(OutOfMemoryTest, ShowsTheFatalErrorBoxStartsNothingAndEndsWithMinusOne)
{
    RunFolderOptions options;
    options.faults = fault::FailAllocation(GetParam().number);
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    // The count names the allocation it says only if start-up made exactly one.
    ASSERT_EQ(CallsNamed(folder.Calls(), {L"HeapAlloc"}).size(), 1u) << "start-up's allocations:"
                                                                      << Listed(folder.Calls());

    const StartMark mark = folder.Mark();
    ASSERT_TRUE(ClickButton(folder.PanelButton(kKeyboardId)));
    HWND box = WaitForBox(folder.Launcher());
    ASSERT_NE(box, nullptr) << "no message box; calls:" << Listed(folder.Calls());
    // The panel behind the box still takes a click, but the failing launcher starts nothing.
    ASSERT_TRUE(ClickButtonTaken(folder.PanelButton(kCustomerDisplayId)));
    ExpectFatalError(folder, box, kOutOfMemory);
    const std::vector<Call> starts = CallsNamed(folder.Calls(), {L"CreateProcessW", L"ShellExecuteW"});
    EXPECT_TRUE(starts.empty()) << "starts asked for:" << Listed(starts);
    EXPECT_TRUE(folder.StartedSince(mark, {}));
}

// A launch's two texts: the copy of the run directory, then the tool's path.
INSTANTIATE_TEST_SUITE_P(LaunchAllocations, OutOfMemoryTest,
                         testing::Values(FailingAllocation{"RunDirectoryCopy", 2}, FailingAllocation{"ToolPath", 3}),
                         [](const testing::TestParamInfo<FailingAllocation>& info) {
                             return std::string(info.param.label);
                         });

// ---- A platform window that cannot be built ----------------------------------------------

class PlatformBuildFailureTest : public testing::TestWithParam<MissingWindow> {};

TEST_P(PlatformBuildFailureTest, LeavesThePanelTakingClicksAndTheLauncherEndsWhenClosed)
{
    RunFolderOptions options;
    options.faults = fault::FailWindow(GetParam().name);
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());

    const StartMark burnIn = folder.Mark();
    ASSERT_TRUE(ClickButtonTaken(folder.PanelButton(kBurnInId)));
    ASSERT_TRUE(WaitFor([&] {
        for (const Call& call : CallsNamed(folder.Calls(), {L"CreateWindowExW"}))
            if (call[L"name"] == Quoted(GetParam().name) && call[L"result"] == L"(null)")
                return true;
        return false;
    })) << "the window was never asked for; calls:" << Listed(folder.Calls());
    EXPECT_TRUE(folder.StartedSince(burnIn, {}));  // and the click's handler has returned

    // The platform window, where it was made before its button failed, is gone again.
    for (const Call& call : CallsNamed(folder.Calls(), {L"CreateWindowExW"}))
        if (call[L"name"] == Quoted(kPlatformCaption) && call[L"result"] != L"(null)")
            EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(HandleNumber(call[L"result"])))))
                << "the half-built platform window still exists";
    const std::vector<HWND> windows = LauncherWindows(folder.Launcher());
    EXPECT_EQ(windows, std::vector<HWND>{folder.Panel()}) << windows.size() << " window(s) of the launcher";
    EXPECT_TRUE(IsWindowEnabled(folder.Panel())) << "the panel stayed disabled";

    const StartMark keyboard = folder.Mark();
    ASSERT_TRUE(ClickButtonTaken(folder.PanelButton(kKeyboardId)));
    EXPECT_TRUE(folder.StartedSince(keyboard, folder.ToolPaths(ButtonOf(kPanelButtons, kKeyboardId))))
        << "the panel took no click after the failed load";
    EXPECT_TRUE(folder.EndsWhenClosed(CloseWay::Escape));
}

INSTANTIATE_TEST_SUITE_P(MissingWindows, PlatformBuildFailureTest,
                         testing::Values(MissingWindow{"TheWindow", kPlatformCaption},
                                         MissingWindow{"AButton", L"Celeron CPU"}),
                         [](const testing::TestParamInfo<MissingWindow>& info) { return std::string(info.param.label); });

// ---- Window icons made the older way -----------------------------------------------------

TEST(IconFailureTest, EachIconIsMadeOnceMoreTheOlderWayAndBothWindowsShowAsDesigned)
{
    RunFolderOptions options;
    options.faults = fault::kFailIcon;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    ExpectButtonsAsDefined(folder.Panel(), kPanelButtons);
    HWND platform = nullptr;
    ASSERT_TRUE(folder.OpenPlatformWindow(&platform));
    ExpectButtonsAsDefined(platform, kPlatformButtons);

    // Each failed icon is followed by its second try, which makes it.
    const std::vector<Call> icons =
        CallsNamed(folder.Calls(), {L"CreateIconFromResourceEx", L"CreateIconFromResource"});
    std::size_t failed = 0;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (icons[i].name != L"CreateIconFromResourceEx")
            continue;
        ++failed;
        ASSERT_LT(i + 1, icons.size()) << "no second try after the last:" << Listed(icons);
        EXPECT_EQ(icons[i + 1].name, L"CreateIconFromResource") << "after icon " << failed << ":" << Listed(icons);
        EXPECT_NE(icons[i + 1][L"result"], L"(null)") << "the second try made no icon";
        // The same image once more, as an icon, in the same format.
        EXPECT_EQ(icons[i + 1][L"bytes"], icons[i][L"bytes"]) << Listed(icons);
        EXPECT_EQ(icons[i + 1][L"icon"], L"1") << Listed(icons);
        EXPECT_EQ(icons[i + 1][L"version"], L"0x00030000") << Listed(icons);
    }
    EXPECT_EQ(failed, 4u) << "a large and a small icon for each window:" << Listed(icons);
    ASSERT_TRUE(folder.ClosePlatformWindow(CloseWay::Escape));
}

// ---- Slips in a test's settings -------------------------------------------------------------

// Set for as long as it lives, then taken away again.
class SetVariable {
public:
    SetVariable(const wchar_t* name, const std::wstring& value) : name_(name)
    {
        SetEnvironmentVariableW(name_, value.c_str());
    }
    ~SetVariable() { SetEnvironmentVariableW(name_, nullptr); }
    SetVariable(const SetVariable&) = delete;
    SetVariable& operator=(const SetVariable&) = delete;

private:
    const wchar_t* name_;
};

struct Slip {
    const char* label;
    const wchar_t* variable;  // besides VANTRELL_CALL_LOG
    const wchar_t* value;
    const wchar_t* refusal;   // what the recorder's reason must say
};

const Slip kSlips[] = {
    {"FaultMisspelt", L"VANTRELL_FAULTS", L"pumping-shel", L"no fault is called \"pumping-shel\""},
    {"FaultWithValueMisspelt", L"VANTRELL_FAULTS", L"fail-alocation=2", L"no fault is called \"fail-alocation\""},
    {"AllocationNotANumber", L"VANTRELL_FAULTS", L"fail-allocation=two", L"\"two\" is no allocation's number"},
    {"AllocationZero", L"VANTRELL_FAULTS", L"fail-allocation=0", L"\"0\" is no allocation's number"},
    {"AllocationWithoutNumber", L"VANTRELL_FAULTS", L"fail-allocation", L"\"fail-allocation\" needs a value"},
    {"ValueForAFaultWithout", L"VANTRELL_FAULTS", L"fail-icon=1", L"\"fail-icon=1\" takes no value"},
    {"WindowUnnamed", L"VANTRELL_FAULTS", L"fail-window=", L"fail-window names no window"},
    {"FaultTwice", L"VANTRELL_FAULTS", L"fail-font;fail-font", L"\"fail-font\" twice"},
    {"EmptyFault", L"VANTRELL_FAULTS", L"fail-font;", L"no fault is called \"\""},
    {"PumpingWithoutItsRelease", L"VANTRELL_FAULTS", L"pumping-shell", L"pumping-shell needs VANTRELL_PUMP_RELEASE"},
    {"SettingMisspelt", L"VANTRELL_PUMP_RELASE", L"x", L"no setting is called VANTRELL_PUMP_RELASE"},
    {"FaultsVariableMisspelt", L"VANTRELL_FAULT", L"fail-font", L"no setting is called VANTRELL_FAULT"},
    {"PumpSettingWithoutItsFault", L"VANTRELL_PUMP_RELEASE", L"x", L"read only with the fault pumping-shell"},
};

void PrintTo(const Slip& slip, std::ostream* out)
{
    *out << slip.label;
}

class RecorderSlipTest : public testing::TestWithParam<Slip> {};

// The recorder is not loaded, so the launcher never runs; its reason names the slip.
TEST_P(RecorderSlipTest, IsRefusedByNameAndTheLauncherNeverRuns)
{
    const Slip& slip = GetParam();
    RunFolderOptions options;
    options.withTools = false;
    RunFolder folder(options);
    const std::wstring callLog = Join(FolderOf(folder.StubLogPath()), L"slip-calls.log");
    bool started = false;
    {
        SetVariable log(L"VANTRELL_CALL_LOG", callLog);
        SetVariable slipped(slip.variable, slip.value);
        Launcher launcher(Join(folder.RunDirectory(), L"Vantrell.exe"), L"", LauncherBuildPath(L"call_recorder.dll"));
        started = launcher.Started();
    }
    const std::vector<Call> calls = ReadCalls(callLog);
    EXPECT_FALSE(started) << "the launcher ran with " << Utf8(slip.variable) << "=" << Utf8(slip.value);
    ASSERT_EQ(calls.size(), 1u) << "the record:" << Utf8(Listed(calls));
    EXPECT_EQ(calls[0].name, L"Refused");
    EXPECT_NE(calls[0][L"reason"].find(slip.refusal), std::wstring::npos)
        << "the reason: " << Utf8(calls[0][L"reason"]) << "\nmust say: " << Utf8(slip.refusal);
}

INSTANTIATE_TEST_SUITE_P(Slips, RecorderSlipTest, testing::ValuesIn(kSlips),
                         [](const testing::TestParamInfo<Slip>& info) { return std::string(info.param.label); });

// A stub tool refuses a setting of its own family that it does not read, and says so in its log.
TEST(StubSlipTest, AMisspeltSettingIsRefusedByNameInTheLog)
{
    RunFolder folder;
    DWORD exitCode = 0;
    {
        SetVariable log(L"VANTRELL_STUB_LOG", folder.StubLogPath());
        SetVariable slipped(L"VANTRELL_STUB_RELASE", L"x");
        Process stub(Join(BuildDirectory(), L"stub_tool.exe"));
        ASSERT_TRUE(stub.Started());
        ASSERT_TRUE(stub.WaitForExit(&exitCode)) << "the stub tool still runs";
    }
    EXPECT_EQ(exitCode, 6u);
    const std::vector<StubRecord> records = ReadStubLog(folder.StubLogPath());
    ASSERT_EQ(records.size(), 1u) << "the stub log: " << ReadAll(folder.StubLogPath());
    EXPECT_EQ(records[0].module, L"(a stub refused the setting VANTRELL_STUB_RELASE)");
}

}  // namespace
