// The launcher put in awkward places: long, odd or read-only folders, a drive root, and tool
// folders whose tools are broken. Every button either starts its own tool, once, in the run
// directory, or starts nothing; either way the panel stays usable and nothing pops up.
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

#include <shellapi.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>

using namespace support;

namespace {

struct Place {
    const char* name;
    const wchar_t* folderName;  // under the test's temp folder; null: a drive root
    ToolForm form;
    bool readOnly;
    // Whether the system itself can start every tool there. Where it cannot (a shell or cmd.exe
    // that expands %OS% inside a path), the launcher must start nothing for that tool.
    bool systemStartsAll = true;
};

// Nested, with blanks and 0x5C trail bytes on the way: over 300 bytes in code page 936, yet
// under MAX_PATH characters, the most a program can be started from.
const wchar_t kLongFolder[] =
    L"很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测\\"
    L"很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测\\"
    L"很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测";

const Place kPlaces[] = {
    {"FolderWithBlanks", L"run dir", ToolForm::Stub, false},
    // 乗 is 0x81 0x5C in code page 936: its second byte is the path separator's.
    {"FolderEndingInTrailByte5C", L"测试乗", ToolForm::Stub, false},
    {"DriveRoot", nullptr, ToolForm::Stub, false},
    {"PathOver300Bytes", kLongFolder, ToolForm::Stub, false},
    // What cmd.exe or the shell treat specially; %OS% and !OS! must never be expanded.
    {"FolderWithPercent", L"run %OS% x", ToolForm::Stub, false, false},
    {"FolderWithExclamation", L"run !OS! x", ToolForm::Stub, false},
    {"FolderWithCaret", L"run ^ x", ToolForm::Stub, false},
    {"FolderWithAmpersand", L"run & x", ToolForm::Stub, false},
    {"FolderWithParentheses", L"run (x)", ToolForm::Stub, false},
    {"FolderWithSemicolon", L"run ;x", ToolForm::Stub, false},
    {"FolderWithComma", L"run ,x", ToolForm::Stub, false},
    {"FolderWithApostrophe", L"run 'x'", ToolForm::Stub, false},
    {"FolderWithEquals", L"run =x", ToolForm::Stub, false},
    {"ReadOnlyFolder", L"read only", ToolForm::Stub, true},
    {"ToolsMissing", L"run dir", ToolForm::Missing, false},
    {"ToolsEmptyFiles", L"run dir", ToolForm::EmptyFile, false},
    {"ToolsAreFolders", L"run dir", ToolForm::Folder, false},
};

// Named in test lists by its name alone.
void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.name;
}

BOOL CALLBACK CollectVisible(HWND window, LPARAM context)
{
    if (IsWindowVisible(window))
        reinterpret_cast<std::set<HWND>*>(context)->insert(window);
    return TRUE;
}

// Visible top-level windows of every process.
std::set<HWND> VisibleTopLevelWindows()
{
    std::set<HWND> windows;
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::wstring ListedWindows(const std::vector<HWND>& windows)
{
    std::wstring text;
    for (HWND window : windows)
        text += L"\n  \"" + TextOf(window) + L"\" (" + ClassOf(window) + L")";
    return text;
}

class HostileRunDirectoryTest : public testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        RunFolderOptions options;
        options.toolForm = GetParam().form;
        options.readOnly = GetParam().readOnly;
        if (GetParam().folderName != nullptr) {
            options.runFolderName = GetParam().folderName;
        } else {
            options.onDrive = TestRootDrive();
            if (options.onDrive.empty())
                GTEST_SKIP() << "VANTRELL_TEST_ROOT_DRIVE names no writable drive";
        }
        folder = std::make_unique<RunFolder>(options);
        ASSERT_TRUE(folder->Start());
        panel = folder->Panel();
        startsTool = GetParam().form == ToolForm::Stub;
        before = VisibleTopLevelWindows();
    }

    // Waits until what the click started has ended, then checks that it was the tools given
    // (in any order, each once, in the run directory) that the system itself can start there.
    void ExpectStarted(std::size_t from, const std::vector<std::wstring>& programs)
    {
        std::size_t count = 0;
        for (const std::wstring& program : programs)
            count += startable[program] ? 1 : 0;
        if (count == programs.size()) {
            folder->WaitForStarts(from + count);
        } else {
            // Give whatever might wrongly start the time to show itself.
            WaitFor([&] { return folder->Starts().size() > from || !NewWindows().empty(); }, 2000);
            folder->WaitForToolsToEnd();
        }
        std::vector<ToolStart> starts = Since(folder->Starts(), from);
        std::multiset<std::wstring> expected, actual;
        for (const std::wstring& program : programs)
            if (startable[program])
                expected.insert(ComparablePath(program));
        for (const ToolStart& start : starts) {
            actual.insert(ComparablePath(start.program));
            EXPECT_TRUE(SamePath(start.directory, folder->RunDirectory()))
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
        // From the run directory, as the launcher works: a long current directory matters.
        wchar_t saved[MAX_PATH * 2] = L"";
        GetCurrentDirectoryW(MAX_PATH * 2, saved);
        SetCurrentDirectoryW(folder->RunDirectory().c_str());
        for (const Tool& tool : AllTools()) {
            const std::wstring path = folder->ToolPath(tool);
            const std::size_t from = folder->Starts().size();
            if (tool.kind == StartKind::Shell) {
                ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, folder->RunDirectory().c_str(), SW_SHOWNORMAL);
                WaitFor([&] { return folder->Starts().size() > from; }, 3000);
            } else {
                wchar_t comspec[MAX_PATH] = L"cmd.exe";
                GetEnvironmentVariableW(L"ComSpec", comspec, MAX_PATH);
                std::wstring commandLine = tool.kind == StartKind::Batch
                                               ? L"\"" + std::wstring(comspec) + L"\" /d /s /c \"\"" + path + L"\"\""
                                               : L"\"" + path + L"\"";
                STARTUPINFOW startup = {};
                startup.cb = sizeof startup;
                PROCESS_INFORMATION process = {};
                if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                   folder->RunDirectory().c_str(), &startup, &process)) {
                    WaitForSingleObject(process.hProcess, 15000);
                    CloseHandle(process.hThread);
                    CloseHandle(process.hProcess);
                }
            }
            folder->WaitForToolsToEnd();
            std::vector<ToolStart> starts = Since(folder->Starts(), from);
            startable[path] = starts.size() == 1 && SamePath(starts[0].program, path);
            EXPECT_TRUE(starts.empty() || startable[path]) << "started as " << path << ":" << Listed(starts);
            if (!startable[path]) {
                EXPECT_FALSE(GetParam().systemStartsAll) << "the system itself cannot start " << path;
                std::printf("note: the system itself cannot start %s\n", Utf8(path).c_str());
            }
        }
        SetCurrentDirectoryW(saved);
    }

    std::unique_ptr<RunFolder> folder;
    HWND panel = nullptr;
    bool startsTool = true;
    std::set<HWND> before;
    std::map<std::wstring, bool> startable;
};

TEST_P(HostileRunDirectoryTest, EachButtonStartsItsToolOrNothingAndThePanelStaysUsable)
{
    if (GetParam().folderName == kLongFolder) {
        ASSERT_GE(InCodePage(Join(folder->RunDirectory(), L"Vantrell.exe"), 936).size(), 300u);
    }

    if (startsTool)
        LearnWhatTheSystemCanStart();
    before = VisibleTopLevelWindows();

    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        std::size_t from = folder->Starts().size();
        HWND window = folder->PanelButton(button.id);
        ASSERT_TRUE(ClickButton(window)) << "the button could not be clicked";
        ExpectStarted(from, folder->ToolPaths(button));
        // It took the click: the focus is on it.
        EXPECT_TRUE(WaitFor([&] { return folder->Focus() == window; }, 5000));
        EXPECT_EQ(folder->Launcher().VisibleWindows(), std::vector<HWND>{panel});
    }

    for (const Button& choice : kPlatformButtons) {
        SCOPED_TRACE(choice.caption);
        std::size_t from = folder->Starts().size();
        HWND platform = nullptr;
        ASSERT_TRUE(folder->OpenPlatformWindow(&platform));
        before.insert(platform);
        ASSERT_TRUE(ClickButton(GetDlgItem(platform, choice.id)));
        EXPECT_TRUE(folder->WaitForPlatformWindowToGo()) << "the platform window stayed";
        ExpectStarted(from, folder->ToolPaths(choice));
        EXPECT_EQ(folder->Launcher().VisibleWindows(), std::vector<HWND>{panel});
    }

    ExpectNoDecoyRan(*folder);

    // Still answering: Esc ends it as on the first day.
    ASSERT_TRUE(Close(panel, CloseWay::Escape));
    DWORD exitCode = 1;
    EXPECT_TRUE(folder->Launcher().WaitForExit(&exitCode)) << "Esc did not end the launcher";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Places, HostileRunDirectoryTest, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
