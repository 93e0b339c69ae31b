// What the shell is handed for a start: the window the technician clicked, as the owner of a
// consent prompt, so that the prompt comes up in front of it; the run folder, which an elevated
// tool need not inherit; and the verb "open", so that only a tool that needs administrator
// rights brings a consent prompt. And the thread it is made on: in a single-threaded OLE
// apartment, which the shell's extensions and prompts may need (a plain start works in any
// apartment, so only the thread itself shows it). None of it shows from outside, so the call
// recorder records each shell start, and makes every direct start fail as under UAC, so that
// every tool goes through the shell.
#include "buttons.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"

#include <cwchar>

using namespace support;

namespace {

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
    options.faults = fault::kElevationRequired;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());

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
    const std::vector<Call> starts = CallsNamed(folder.Calls(), {L"ShellExecuteW"});
    ASSERT_EQ(starts.size(), expected.size()) << "shell starts recorded:" << Listed(starts);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(HandleNumber(starts[i][L"owner"]), HandleNumber(expected[i].owner))
            << "owner " << starts[i][L"owner"] << " (the panel is " << Hex(HandleNumber(folder.Panel())) << ")";
        EXPECT_TRUE(SamePath(Unquoted(starts[i][L"directory"]), folder.RunDirectory()))
            << "folder handed over: " << starts[i][L"directory"];
        EXPECT_TRUE(SamePath(Unquoted(starts[i][L"file"]), expected[i].file)) << "file: " << starts[i][L"file"];
        EXPECT_EQ(starts[i][L"apartment"], L"single-threaded") << "the apartment the start was made in";
        EXPECT_EQ(starts[i][L"ole"], L"OLE") << "OLE on that thread";
        EXPECT_EQ(starts[i][L"verb"], Quoted(kShellVerb)) << "the verb the shell was handed";
    }
}

}  // namespace
