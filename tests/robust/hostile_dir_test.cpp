// The launcher put in awkward places: long, odd or read-only folders, a drive root, and tool
// folders whose tools are broken. Every button either starts its own tool, once, in the run
// directory, or starts nothing; either way the panel stays usable and nothing pops up.
#include "bench.h"
#include "robust.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

using namespace driver;

namespace {

struct Place {
    const char* name;
    const char* folderName;  // under the test's temp folder; null: a drive root
    ToolForm form;
    bool readOnly;
    // Whether the system itself can start every tool there. Where it cannot (a shell or cmd.exe
    // that expands %OS% inside a path), the launcher must start nothing for that tool.
    bool systemStartsAll = true;
};

// Nested, with blanks and 0x5C trail bytes on the way: over 300 bytes in code page 936, yet
// under MAX_PATH characters, the most a program can be started from.
const char kLongFolder[] =
    "很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测\\"
    "很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测\\"
    "很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测";

const Place kPlaces[] = {
    {"FolderWithBlanks", "run dir", ToolForm::Stub, false},
    // 乗 is 0x81 0x5C in code page 936: its second byte is the path separator's.
    {"FolderEndingInTrailByte5C", "测试乗", ToolForm::Stub, false},
    {"DriveRoot", nullptr, ToolForm::Stub, false},
    {"PathOver300Bytes", kLongFolder, ToolForm::Stub, false},
    // What cmd.exe or the shell treat specially; %OS% and !OS! must never be expanded.
    {"FolderWithPercent", "run %OS% x", ToolForm::Stub, false, false},
    {"FolderWithExclamation", "run !OS! x", ToolForm::Stub, false},
    {"FolderWithCaret", "run ^ x", ToolForm::Stub, false},
    {"FolderWithAmpersand", "run & x", ToolForm::Stub, false},
    {"FolderWithParentheses", "run (x)", ToolForm::Stub, false},
    {"FolderWithSemicolon", "run ;x", ToolForm::Stub, false},
    {"FolderWithComma", "run ,x", ToolForm::Stub, false},
    {"FolderWithApostrophe", "run 'x'", ToolForm::Stub, false},
    {"FolderWithEquals", "run =x", ToolForm::Stub, false},
    {"ReadOnlyFolder", "read only", ToolForm::Stub, true},
    {"ToolsMissing", "run dir", ToolForm::Missing, false},
    {"ToolsEmptyFiles", "run dir", ToolForm::EmptyFile, false},
    {"ToolsAreFolders", "run dir", ToolForm::Folder, false},
};

std::string Listed(const std::vector<ToolStart>& starts)
{
    std::string text;
    for (const ToolStart& start : starts)
        text += "\n  " + start.program + " in " + start.directory;
    return text.empty() ? " nothing" : text;
}

std::string ListedWindows(const std::vector<HWND>& windows)
{
    std::string text;
    for (HWND window : windows)
        text += "\n  \"" + TextOf(window) + "\" (" + ClassOf(window) + ")";
    return text;
}

class HostileRunDirectoryTest : public testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        BenchOptions options;
        options.toolForm = GetParam().form;
        options.readOnly = GetParam().readOnly;
        if (GetParam().folderName != nullptr) {
            options.runFolderName = GetParam().folderName;
        } else {
            const char* drive = std::getenv("VANTRELL_TEST_ROOT_DRIVE");
            if (drive == nullptr || *drive == '\0')
                GTEST_SKIP() << "VANTRELL_TEST_ROOT_DRIVE names no writable drive";
            options.onDrive = drive;
        }
        bench = std::make_unique<Bench>(options);
        ASSERT_TRUE(bench->Start());
        panel = bench->Panel();
        startsTool = GetParam().form == ToolForm::Stub;
        before = VisibleTopLevelWindows();
    }

    // Waits until what the click started has ended, then checks that it was the tools given
    // (in any order, each once, in the run directory) that the system itself can start there.
    void ExpectStarted(std::size_t from, const std::vector<std::string>& programs)
    {
        std::size_t count = 0;
        for (const std::string& program : programs)
            count += startable[program] ? 1 : 0;
        if (count == programs.size()) {
            bench->WaitForStarts(from + count);
        } else {
            // Give whatever might wrongly start the time to show itself.
            WaitFor([&] { return bench->Starts().size() > from || !NewWindows().empty(); }, 2000);
            bench->WaitForToolsToEnd();
        }
        std::vector<ToolStart> starts = Since(bench->Starts(), from);
        std::multiset<std::string> expected, actual;
        for (const std::string& program : programs)
            if (startable[program])
                expected.insert(LongPath(program));
        for (const ToolStart& start : starts) {
            actual.insert(LongPath(start.program));
            EXPECT_TRUE(SamePath(start.directory, bench->RunDirectory()))
                << start.program << " ran in " << start.directory;
        }
        EXPECT_EQ(actual, expected) << "started:" << Listed(starts);

        // Transient console windows of the batch tool go with it; nothing else may stay.
        EXPECT_TRUE(WaitFor([&] { return NewWindows().empty(); }, 10000)) << "windows showed:" << ListedWindows(NewWindows());
        EXPECT_TRUE(IsWindowEnabled(panel));
    }

    std::vector<HWND> NewWindows() const
    {
        std::vector<HWND> shown;
        for (HWND window : VisibleTopLevelWindows())
            if (window != panel && before.count(window) == 0)
                shown.push_back(window);
        return shown;
    }

    // Starts each tool the way any careful caller would (quoted; cmd.exe /s /c ""file"" for
    // the batch file; the shell's "open"), to learn what the system can start in this folder.
    // A fault of the test's own batch file or of the system is thus never charged to the launcher.
    void LearnWhatTheSystemCanStart()
    {
        std::vector<Tool> tools = kLaunchingButtons;
        tools.insert(tools.end(), kBurnInTools.begin(), kBurnInTools.end());
        // From the run directory, as the launcher works: a long current directory matters.
        char saved[MAX_PATH * 2] = "";
        GetCurrentDirectoryA(sizeof saved, saved);
        SetCurrentDirectoryA(bench->RunDirectory().c_str());
        for (const Tool& tool : tools) {
            const std::string path = bench->ToolPath(tool);
            const std::size_t from = bench->Starts().size();
            if (tool.kind == StartKind::Shell) {
                ShellExecuteA(nullptr, "open", path.c_str(), nullptr, bench->RunDirectory().c_str(), SW_SHOWNORMAL);
                WaitFor([&] { return bench->Starts().size() > from; }, 3000);
            } else {
                char comspec[MAX_PATH] = "cmd.exe";
                GetEnvironmentVariableA("ComSpec", comspec, sizeof comspec);
                std::string commandLine = tool.kind == StartKind::Batch
                                              ? "\"" + std::string(comspec) + "\" /d /s /c \"\"" + path + "\"\""
                                              : "\"" + path + "\"";
                STARTUPINFOA startup = {};
                startup.cb = sizeof startup;
                PROCESS_INFORMATION process = {};
                if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                   bench->RunDirectory().c_str(), &startup, &process)) {
                    WaitForSingleObject(process.hProcess, 15000);
                    CloseHandle(process.hThread);
                    CloseHandle(process.hProcess);
                }
            }
            bench->WaitForToolsToEnd();
            std::vector<ToolStart> starts = Since(bench->Starts(), from);
            startable[path] = starts.size() == 1 && SamePath(starts[0].program, path);
            EXPECT_TRUE(starts.empty() || startable[path]) << "started as " << path << ":" << Listed(starts);
            if (!startable[path]) {
                EXPECT_FALSE(GetParam().systemStartsAll) << "the system itself cannot start " << path;
                std::printf("note: the system itself cannot start %s\n", path.c_str());
            }
        }
        SetCurrentDirectoryA(saved);
    }

    std::unique_ptr<Bench> bench;
    HWND panel = nullptr;
    bool startsTool = true;
    std::set<HWND> before;
    std::map<std::string, bool> startable;
};

TEST_P(HostileRunDirectoryTest, EachButtonStartsItsToolOrNothingAndThePanelStaysUsable)
{
    if (GetParam().folderName == kLongFolder) {
        ASSERT_GE(Join(bench->RunDirectory(), "Vantrell.exe").size(), 300u);
    }

    if (startsTool)
        LearnWhatTheSystemCanStart();
    before = VisibleTopLevelWindows();

    for (const Tool& tool : kLaunchingButtons) {
        SCOPED_TRACE(tool.caption);
        std::size_t from = bench->Starts().size();
        HWND button = bench->Button(tool.buttonId);
        ASSERT_TRUE(ClickButton(button)) << "the button could not be clicked";
        ExpectStarted(from, {bench->ToolPath(tool)});
        // It took the click: the focus is on it.
        EXPECT_TRUE(WaitFor([&] { return bench->Focus() == button; }, 5000));
        EXPECT_EQ(bench->Launcher().VisibleWindows(), std::vector<HWND>{panel});
    }

    for (int platformButton : {kCeleronButtonId, kAtomButtonId}) {
        std::vector<std::string> programs;
        for (const Tool& tool : kBurnInTools)
            if (tool.buttonId == platformButton)
                programs.push_back(bench->ToolPath(tool));
        SCOPED_TRACE(programs.front());
        std::size_t from = bench->Starts().size();
        ASSERT_TRUE(ClickButton(bench->Button(kBurnInButtonId)));
        HWND platform = bench->WaitForPlatformWindow();
        ASSERT_NE(platform, nullptr) << "the burn-in button opened no window";
        before.insert(platform);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(panel); }, 5000)) << "the panel stayed enabled";
        ASSERT_TRUE(ClickButton(GetDlgItem(platform, platformButton)));
        EXPECT_TRUE(bench->WaitForPlatformWindowToGo()) << "the platform window stayed";
        ExpectStarted(from, programs);
        EXPECT_EQ(bench->Launcher().VisibleWindows(), std::vector<HWND>{panel});
    }

    for (const ToolStart& start : bench->Starts())
        for (const std::string& decoy : bench->Decoys())
            EXPECT_FALSE(SamePath(start.program, decoy)) << "the decoy " << decoy << " ran";

    // Still answering: Esc ends it as on the first day.
    ASSERT_TRUE(MakeForeground(panel));
    PressKey(VK_ESCAPE);
    DWORD exitCode = 1;
    EXPECT_TRUE(bench->Launcher().WaitForExit(&exitCode)) << "Esc did not end the launcher";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Places, HostileRunDirectoryTest, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
