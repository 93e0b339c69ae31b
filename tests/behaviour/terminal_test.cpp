// What differs from terminal to terminal: the system's language for programs that are not
// Unicode, the name of the folder the kit was unpacked to, a tool that needs administrator
// rights, and a kit at a drive root whose remembered folder the parent process has set.
// scripts/test runs these under several system code pages.
#include "button_layout.h"
#include "buttons.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "wait.h"

#include <cstdlib>
#include <cwchar>

using namespace support;

namespace {

// Clicks each of the panel's launching buttons in turn; each starts its tool once, nothing shows.
void ExpectEachPanelToolStarts(RunFolder& folder)
{
    for (const Button& button : kLaunchingButtons) {
        SCOPED_TRACE(button.caption);
        const StartMark mark = folder.Mark();
        // A batch tool's console window may still be taking the front from the last start.
        ASSERT_TRUE(SettleInFront(folder.Panel()));
        ASSERT_TRUE(ClickButtonTaken(folder.PanelButton(button.id)));
        EXPECT_TRUE(folder.StartedSince(mark, folder.ToolPaths(button)));
        EXPECT_EQ(folder.Launcher().VisibleWindows(), std::vector<HWND>{folder.Panel()}) << "a window showed";
    }
}

// ---- Any folder name, any system language ------------------------------------------------

// A run that is meant for one code page must have it, or the other tests here prove nothing.
TEST(CodePageTest, IsTheOneThisRunIsFor)
{
    const wchar_t* expected = _wgetenv(L"VANTRELL_EXPECTED_CODE_PAGE");
    if (expected == nullptr || *expected == L'\0')
        GTEST_SKIP() << "this run names no code page";
    EXPECT_EQ(GetACP(), std::wcstoul(expected, nullptr, 10));
}

struct FolderName {
    const char* label;
    const wchar_t* name;
};

// None of these names fits in one code page of the matrix; the blanks bring the decoys.
const FolderName kFolderNames[] = {
    {"LatinAndHangul", L"Prüfung 한글"},                 // outside 936, 950, 932 and 1252
    {"OutsideGbk", L"测试 𠀋 검사"},                      // beyond GBK, and beyond 16 bits
    {"JapaneseAndAccents", L"テスト Ångström"},          // kana outside 950 and 1252
};

class AnyTerminalTest : public testing::TestWithParam<FolderName> {};

TEST_P(AnyTerminalTest, ShowsTheCaptionsAsDesignedAndStartsEveryToolOnce)
{
    RunFolderOptions options;
    options.runFolderName = GetParam().name;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());

    EXPECT_EQ(TextOf(folder.Panel()), kPanelCaption);
    ExpectButtonsAsDefined(folder.Panel(), kPanelButtons);
    ExpectEachPanelToolStarts(folder);

    for (const Button& choice : kPlatformButtons) {
        SCOPED_TRACE(choice.caption);
        HWND platform = nullptr;
        ASSERT_TRUE(folder.OpenPlatformWindow(&platform));
        EXPECT_EQ(TextOf(platform), kPlatformCaption);
        ExpectButtonsAsDefined(platform, kPlatformButtons);
        const StartMark mark = folder.Mark();
        ASSERT_TRUE(ClickButtonTaken(GetDlgItem(platform, choice.id)));
        EXPECT_TRUE(folder.WaitForPlatformWindowToGo()) << "the platform window stayed";
        EXPECT_TRUE(folder.StartedSince(mark, folder.ToolPaths(choice)));
    }
}

INSTANTIATE_TEST_SUITE_P(RunFolderNames, AnyTerminalTest, testing::ValuesIn(kFolderNames),
                         [](const testing::TestParamInfo<FolderName>& info) { return std::string(info.param.label); });

// ---- A tool that needs administrator rights ----------------------------------------------

// Under UAC a direct start of such a tool fails with "elevation required"; the shell then asks
// for consent and starts it. The call recorder makes every direct start fail that way.
TEST(ElevationRequiredTest, EveryToolStartsOnceThroughTheShellInTheRunDirectory)
{
    RunFolderOptions options;
    options.faults = fault::kElevationRequired;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    ExpectEachPanelToolStarts(folder);
}

// ---- A drive root ----------------------------------------------------------------------

// "R:" alone names the drive's remembered folder, which a parent process sets through the
// "=R:" variable of the environment it hands down.
TEST(DriveRootTest, ToolsRunInTheRootWhateverTheDrivesRememberedFolder)
{
    const std::wstring drive = TestRootDrive();
    if (drive.empty())
        GTEST_SKIP() << "VANTRELL_TEST_ROOT_DRIVE names no writable drive";
    RunFolderOptions options;
    options.onDrive = drive;
    RunFolder folder(options);
    const std::wstring remembered = drive + L"\\remembered";
    ASSERT_TRUE(CreateDirectoryW(remembered.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);

    const std::wstring variable = L"=" + drive;
    ASSERT_TRUE(SetEnvironmentVariableW(variable.c_str(), remembered.c_str()));
    bool started = folder.Start();
    SetEnvironmentVariableW(variable.c_str(), nullptr);
    RemoveDirectoryW(remembered.c_str());
    ASSERT_TRUE(started);
    // Each start is checked against the run directory: the root itself ("R:\"), not the remembered folder.
    ExpectEachPanelToolStarts(folder);
}

}  // namespace
