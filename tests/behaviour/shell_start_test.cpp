// What the shell is handed for a start: the window the technician clicked, as the owner of a
// consent prompt, so that the prompt comes up in front of it; the run folder, which an elevated
// tool need not inherit; and the verb "open", so that only a tool that needs administrator
// rights brings a consent prompt. And the thread it is made on: in a single-threaded OLE
// apartment, which the shell's extensions and prompts may need (a plain start works in any
// apartment, so only the thread itself shows it). None of it shows from outside, so this uses the launcher's test build whose direct
// starts fail as under UAC (every tool then goes through the shell) and which records each
// shell start in the file VANTRELL_SHELL_LOG names.
#include "buttons.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "stub_log.h"
#include "text.h"

#include <cwchar>
#include <sstream>

using namespace support;

namespace {

struct ShellStart {
    std::wstring owner;      // the owner window's handle, in hex
    std::wstring directory;
    std::wstring file;
    std::wstring apartment;  // "single-threaded", "none", "multithreaded"
    std::wstring ole;        // "OLE", "none", or why OLE cannot be initialised there
    std::wstring verb;
};

std::vector<ShellStart> ReadShellLog(const std::wstring& path)
{
    std::vector<ShellStart> starts;
    std::istringstream log(ReadAll(path));
    std::string line;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::wstringstream fields(FromUtf8(line));
        ShellStart start;
        std::getline(fields, start.owner, L'\t');
        std::getline(fields, start.directory, L'\t');
        std::getline(fields, start.file, L'\t');
        std::getline(fields, start.apartment, L'\t');
        std::getline(fields, start.ole, L'\t');
        std::getline(fields, start.verb);
        starts.push_back(start);
    }
    return starts;
}

// A window handle as a number: only its low 32 bits count, so that the handle a 32-bit
// launcher recorded compares with the one this program sees.
unsigned long HandleNumber(const std::wstring& hex)
{
    return static_cast<unsigned long>(std::wcstoull(hex.c_str(), nullptr, 16));
}

unsigned long HandleNumber(HWND window)
{
    return HandleToULong(window);
}

// Clicks the button; its tools start, each once, in the run folder.
void ClickAndExpectTools(RunFolder& folder, HWND window, const Button& button)
{
    const StartMark mark = folder.Mark();
    ASSERT_TRUE(SettleInFront(window));  // a batch tool's console may still hold the front
    ASSERT_TRUE(ClickButtonTaken(GetDlgItem(window, button.id)));
    EXPECT_TRUE(folder.StartedSince(mark, folder.ToolPaths(button)));
}

TEST(ShellStartTest, IsOwnedByTheClickedWindowRunsInTheRunFolderAndIsMadeInAnOleApartment)
{
    RunFolderOptions options;
    options.launcherBuild = L"Vantrell_elevation_required.exe";
    RunFolder folder(options);
    const std::wstring log = Join(FolderOf(folder.StubLogPath()), L"shell.log");
    SetEnvironmentVariableW(L"VANTRELL_SHELL_LOG", log.c_str());
    bool started = folder.Start();
    SetEnvironmentVariableW(L"VANTRELL_SHELL_LOG", nullptr);
    ASSERT_TRUE(started);

    struct Expected {
        HWND owner;
        std::wstring file;
    };
    std::vector<Expected> expected;
    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        ClickAndExpectTools(folder, folder.Panel(), button);
        for (const std::wstring& path : folder.ToolPaths(button))
            expected.push_back({folder.Panel(), path});
    }
    for (const Button& choice : kPlatformButtons) {
        SCOPED_TRACE(choice.caption);
        HWND platform = nullptr;
        ASSERT_TRUE(folder.OpenPlatformWindow(&platform));
        ClickAndExpectTools(folder, platform, choice);
        for (const std::wstring& path : folder.ToolPaths(choice))
            expected.push_back({platform, path});
    }

    // Each record is written before its start is made, so all are there once the tools ran.
    const std::vector<ShellStart> starts = ReadShellLog(log);
    ASSERT_EQ(starts.size(), expected.size()) << "shell starts recorded in " << log;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(HandleNumber(starts[i].owner), HandleNumber(expected[i].owner))
            << "owner " << starts[i].owner << " (the panel is " << Hex(HandleNumber(folder.Panel())) << ")";
        EXPECT_TRUE(SamePath(starts[i].directory, folder.RunDirectory())) << "folder handed over: " << starts[i].directory;
        EXPECT_TRUE(SamePath(starts[i].file, expected[i].file)) << "file: " << starts[i].file;
        EXPECT_EQ(starts[i].apartment, L"single-threaded") << "the apartment the start was made in";
        EXPECT_EQ(starts[i].ole, L"OLE") << "OLE on that thread";
        EXPECT_EQ(starts[i].verb, kShellVerb) << "the verb the shell was handed";
    }
}

}  // namespace
