// The launcher put in awkward places: long, odd or read-only folders, a drive root, and tool
// folders whose tools are broken. Every button either starts its own tool, once, in the run
// directory, or starts nothing; either way the panel stays usable and nothing pops up.
#include "buttons.h"
#include "call_log.h"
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
    // that expands %OS% inside a path, a cmd.exe that finds no batch file of MAX_PATH - 1
    // characters), the launcher must start nothing for that tool.
    bool systemStartsAll = true;
    // Non-zero: the folder is lengthened until the launcher's full path has this many UTF-16
    // units, and a tool starts only from a path that Windows takes (TakeWhatWindowsStarts).
    std::size_t launcherPathLength = 0;
};

// Nested, with blanks and 0x5C trail bytes on the way: over 300 bytes in code page 936, yet
// under MAX_PATH characters, the most a program can be started from.
const wchar_t kLongFolder[] =
    L"很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测\\"
    L"很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测\\"
    L"很长的中文路径名称乗测很长的中文路径名称乗测 很长的中文路径名称乗测很长的中文路径名称乗测";

// How the launcher makes its paths and command lines: these run against the 32-bit exe in the
// emulated guest too (scripts/lib/guest-job), where each takes about 20 s.
const Place kHostAndGuestPlaces[] = {
    {"FolderWithBlanks", L"run dir", ToolForm::Stub, false},
    // 乗 is 0x81 0x5C in code page 936: its second byte is the path separator's.
    {"FolderEndingInTrailByte5C", L"测试乗", ToolForm::Stub, false},
    {"DriveRoot", nullptr, ToolForm::Stub, false},
    // The launcher's own path at 248 (its shortest tool paths are 259 long, the most a program
    // starts from: 260 with the NUL is MAX_PATH), at 258 (the longest that the first read of the
    // module path, MAX_PATH long, holds with a character to spare) and at 259 (the longest the
    // launcher itself starts from; the count fills that read but one, so it reads again).
    {"DeepFolder248", L"深层 run", ToolForm::Stub, false, false, 248},
    {"DeepFolder258", L"深层 run", ToolForm::Stub, false, false, 258},
    {"DeepFolder259", L"深层 run", ToolForm::Stub, false, false, 259},
};

// The rest run with the 64-bit build only.
const Place kHostOnlyPlaces[] = {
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
        options.launcherPathLength = GetParam().launcherPathLength;
        options.recordCalls = GetParam().launcherPathLength != 0;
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

    // The tools given (in any order, each once, in the run directory) that the system itself
    // can start there, and nothing else; no window stays behind and the panel is enabled.
    void ExpectStarted(const StartMark& mark, const std::vector<std::wstring>& programs)
    {
        std::vector<std::wstring> expected;
        for (const std::wstring& program : programs)
            if (startable[program])
                expected.push_back(program);
        EXPECT_TRUE(folder->StartedSince(mark, expected, StartOrder::AnyOrder));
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
    void LearnWhatTheSystemCanStart(const std::vector<Tool>& tools = AllTools())
    {
        // From the run directory, as the launcher works: a long current directory matters.
        wchar_t saved[MAX_PATH * 2] = L"";
        GetCurrentDirectoryW(MAX_PATH * 2, saved);
        SetCurrentDirectoryW(folder->RunDirectory().c_str());
        for (const Tool& tool : tools) {
            const std::wstring path = folder->ToolPath(tool);
            const std::size_t from = folder->Starts().size();
            HANDLE process = nullptr;
            if (tool.kind == StartKind::Shell) {
                // Returning only once the shell has done what it will: a process, or nothing.
                SHELLEXECUTEINFOW shell = {};
                shell.cbSize = sizeof shell;
                shell.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
                shell.lpVerb = L"open";
                shell.lpFile = path.c_str();
                shell.lpDirectory = folder->RunDirectory().c_str();
                shell.nShow = SW_SHOWNORMAL;
                if (ShellExecuteExW(&shell))
                    process = shell.hProcess;
            } else {
                wchar_t comspec[MAX_PATH] = L"cmd.exe";
                GetEnvironmentVariableW(L"ComSpec", comspec, MAX_PATH);
                std::wstring commandLine = tool.kind == StartKind::Batch
                                               ? L"\"" + std::wstring(comspec) + L"\" /d /s /c \"\"" + path + L"\"\""
                                               : L"\"" + path + L"\"";
                STARTUPINFOW startup = {};
                startup.cb = sizeof startup;
                PROCESS_INFORMATION started = {};
                if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                   folder->RunDirectory().c_str(), &startup, &started)) {
                    CloseHandle(started.hThread);
                    process = started.hProcess;
                }
            }
            if (process != nullptr) {
                WaitForSingleObject(process, 15000);
                CloseHandle(process);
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

    // CreateProcessW holds the program's path within its command line to MAX_PATH, the NUL
    // included, so a tool starts from a path of MAX_PATH - 1 characters at most; the shell's start
    // goes no further (docs/testing.md). Past it the system is not asked: asked the careful way
    // (cmd.exe /c), a command processor may still run a batch file from a longer path, with an
    // empty %~f0. Within it, the batch file is learnt: cmd.exe, which runs it, has limits of its
    // own (docs/testing.md lists what was measured).
    void TakeWhatWindowsStarts()
    {
        std::vector<Tool> batchFiles;
        for (const Tool& tool : AllTools()) {
            const std::wstring path = folder->ToolPath(tool);
            startable[path] = path.size() < MAX_PATH;
            if (!startable[path])
                std::printf("note: Windows starts nothing from %u characters: %s\n", static_cast<unsigned>(path.size()),
                            Utf8(tool.relativePath).c_str());
            else if (tool.kind == StartKind::Batch)
                batchFiles.push_back(tool);
        }
        LearnWhatTheSystemCanStart(batchFiles);
    }

    // What the launcher asked Windows to start since the given call: each of the button's tools
    // by its full path, the shell's in the run folder. Where Windows refuses every tool, this
    // alone shows that the launcher read its own folder whole.
    void ExpectAskedFor(std::size_t fromCall, const Button& button)
    {
        std::wstring expected, asked;  // a line per start
        for (const Tool& tool : button.tools)
            expected += tool.kind == StartKind::Shell
                            ? L"\n  shell " + folder->ToolPath(tool) + L" in " + folder->RunDirectory() + L"\\"
                            : L"\n  direct " + folder->ToolPath(tool);
        for (const Call& call :
             CallsNamed(CallsSince(folder->Calls(), fromCall), {L"CreateProcessW", L"ShellExecuteW"}))
            asked += call.name == L"ShellExecuteW"
                         ? L"\n  shell " + Unquoted(call[L"file"]) + L" in " + Unquoted(call[L"directory"])
                         : L"\n  direct " + Unquoted(Unquoted(call[L"commandLine"]));
        // Windows' file names ignore case.
        EXPECT_TRUE(lstrcmpiW(asked.c_str(), expected.c_str()) == 0)
            << "asked to start:" << Utf8(asked) << "\nexpected:" << Utf8(expected);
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

    if (GetParam().launcherPathLength != 0) {
        ASSERT_EQ(Join(folder->RunDirectory(), L"Vantrell.exe").size(), GetParam().launcherPathLength);
        TakeWhatWindowsStarts();
    } else if (startsTool) {
        LearnWhatTheSystemCanStart();
    }
    before = VisibleTopLevelWindows();

    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        const StartMark mark = folder->Mark();
        const std::size_t calls = folder->Calls().size();
        HWND window = folder->PanelButton(button.id);
        ASSERT_TRUE(ClickButtonTaken(window));
        ExpectStarted(mark, folder->ToolPaths(button));
        if (GetParam().launcherPathLength != 0)
            ExpectAskedFor(calls, button);
        // It took the click: the focus is on it, and stays there when the panel comes back to
        // the front (a batch tool's console window takes the front, and with it the focus).
        ASSERT_TRUE(SettleInFront(panel));
        EXPECT_TRUE(WaitFor([&] { return folder->Focus() == window; }, 20000))
            << "the focus is on \"" << TextOf(folder->Focus()) << "\", class " << ClassOf(folder->Focus());
        EXPECT_EQ(folder->Launcher().VisibleWindows(), std::vector<HWND>{panel});
    }

    for (const Button& choice : kPlatformButtons) {
        SCOPED_TRACE(choice.caption);
        HWND platform = nullptr;
        ASSERT_TRUE(folder->OpenPlatformWindow(&platform));
        before.insert(platform);
        const StartMark mark = folder->Mark();
        const std::size_t calls = folder->Calls().size();
        ASSERT_TRUE(ClickButtonTaken(GetDlgItem(platform, choice.id)));
        EXPECT_TRUE(folder->WaitForPlatformWindowToGo()) << "the platform window stayed";
        ExpectStarted(mark, folder->ToolPaths(choice));
        if (GetParam().launcherPathLength != 0)
            ExpectAskedFor(calls, choice);
        EXPECT_EQ(folder->Launcher().VisibleWindows(), std::vector<HWND>{panel});
    }

    // Still answering: Esc ends it as on the first day.
    EXPECT_TRUE(folder->EndsWhenClosed(CloseWay::Escape));
}

std::string NameOf(const testing::TestParamInfo<Place>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(HostAndGuestPlaces, HostileRunDirectoryTest, testing::ValuesIn(kHostAndGuestPlaces),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(HostOnlyPlaces, HostileRunDirectoryTest, testing::ValuesIn(kHostOnlyPlaces), NameOf);

}  // namespace
