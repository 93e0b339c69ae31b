#include "launch/tool_launcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct JoinCase {
    const char* first;
    const char* second;
    const char* joined;
};

class JoinTextsTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinTextsTest, JoinsWithoutAddingOrRemovingSeparators)
{
    const JoinCase& c = GetParam();
    char* joined = JoinTexts(c.first, c.second);
    ASSERT_NE(joined, nullptr);  // never null, not even for two empty pieces
    EXPECT_STREQ(joined, c.joined);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, joined), std::strlen(c.joined) + 1);  // exact size
    FreeText(joined);
}

INSTANTIATE_TEST_SUITE_P(Pieces, JoinTextsTest,
                         testing::Values(JoinCase{nullptr, nullptr, ""}, JoinCase{"", "", ""},
                                         JoinCase{nullptr, "\\POS Test Tools\\a.exe", "\\POS Test Tools\\a.exe"},
                                         JoinCase{"D:\\Tools", nullptr, "D:\\Tools"},
                                         JoinCase{"D:\\Tools", "", "D:\\Tools"},
                                         JoinCase{"D:", "\\POS Test Tools\\键盘测试.exe",
                                                  "D:\\POS Test Tools\\键盘测试.exe"},
                                         JoinCase{"D:\\Tools\\", "\\x", "D:\\Tools\\\\x"}));

TEST(FreeTextTest, NullDoesNothing)
{
    FreeText(nullptr);
}

struct CutCase {
    const char* path;
    const char* runDirectory;
};

class RunDirectoryCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(RunDirectoryCutTest, CutsAtTheLastRealSeparator)
{
    const CutCase& c = GetParam();
    ASSERT_EQ(GetACP(), 936u) << "these paths are code page 936 bytes";
    int cut = LastSeparatorIndex(c.path);
    std::string directory = cut < 0 ? std::string() : std::string(c.path, cut);
    EXPECT_EQ(directory, c.runDirectory);
}

// "乗" is 0x81 0x5C in code page 936: its second byte looks like a backslash.
INSTANTIATE_TEST_SUITE_P(Paths, RunDirectoryCutTest,
                         testing::Values(CutCase{"D:\\Tools\\Vantrell.exe", "D:\\Tools"},
                                         CutCase{"D:\\Vantrell.exe", "D:"},
                                         CutCase{"Vantrell.exe", ""},
                                         CutCase{"", ""},
                                         CutCase{"C:\\测试乗\\Vantrell.exe", "C:\\测试乗"},
                                         CutCase{"C:\\乗\\乗.exe", "C:\\乗"},
                                         CutCase{"C:\\a\\乗", "C:\\a"},
                                         CutCase{"\\\\server\\share\\Vantrell.exe", "\\\\server\\share"}));

TEST(GetRunDirectoryTest, HandsOutSeparateEqualCopiesOfTheExecutablesFolder)
{
    InitRunDirectory();
    char module[4096];
    DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    ASSERT_GT(length, 0u);
    *std::strrchr(module, '\\') = '\0';

    char* first = GetRunDirectory();
    char* second = GetRunDirectory();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, module);
    FreeText(first);
    EXPECT_STREQ(second, module);
    FreeText(second);

    char current[4096];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(current, module);
}

struct ShowModeCase {
    int showMode;
    int directStart;
    int shellStart;
};

class ShowModeTest : public testing::TestWithParam<ShowModeCase> {};

TEST_P(ShowModeTest, MapsToTheSystemShowCommands)
{
    const ShowModeCase& c = GetParam();
    EXPECT_EQ(DirectStartShowWindow(c.showMode), c.directStart);
    EXPECT_EQ(ShellStartShowCommand(c.showMode), c.shellStart);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShowModeTest,
                         testing::Values(ShowModeCase{1, SW_HIDE, SW_HIDE},
                                         ShowModeCase{2, SW_SHOWNORMAL, SW_SHOWNORMAL},
                                         ShowModeCase{3, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
                                         ShowModeCase{4, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
                                         ShowModeCase{5, SW_SHOWNOACTIVATE, SW_SHOWNA},
                                         ShowModeCase{6, SW_MINIMIZE, SW_MINIMIZE},
                                         // out of range: a direct start clamps, a shell start goes normal
                                         ShowModeCase{0, SW_HIDE, SW_SHOWNORMAL},
                                         ShowModeCase{-5, SW_HIDE, SW_SHOWNORMAL},
                                         ShowModeCase{INT_MIN, SW_HIDE, SW_SHOWNORMAL},
                                         ShowModeCase{7, SW_MINIMIZE, SW_SHOWNORMAL},
                                         ShowModeCase{INT_MAX, SW_MINIMIZE, SW_SHOWNORMAL}));

TEST(ShowModeTest, OmittedIsNormal)
{
    EXPECT_EQ(DirectStartShowWindow(kDefaultShowMode), SW_SHOWNORMAL);
    EXPECT_EQ(ShellStartShowCommand(kDefaultShowMode), SW_SHOWNORMAL);
}

TEST(RunProgramTest, AMissingProgramIsReportedAsNotStarted)
{
    EXPECT_FALSE(RunProgram("C:\\no such folder\\no such tool.exe", false));
    EXPECT_FALSE(RunProgram("", false));
}

}  // namespace
