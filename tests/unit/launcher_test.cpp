#include "call_log.h"
#include "launch/tool_launcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <string>

namespace {

struct JoinCase {
    const wchar_t* first;
    const wchar_t* second;
    const wchar_t* joined;
};

class JoinTextsTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinTextsTest, JoinsWithoutAddingOrRemovingSeparators)
{
    const JoinCase& c = GetParam();
    support::RecordedHere recorded;
    wchar_t* joined = JoinTexts(c.first, c.second);
    ASSERT_NE(joined, nullptr);  // never null, not even for two empty pieces
    EXPECT_STREQ(joined, c.joined);
    const std::vector<support::Call> heap = support::CallsNamed(recorded.Calls(), {L"HeapAlloc", L"HeapFree"});
    ASSERT_EQ(heap.size(), 1u) << "one allocation:" << support::Listed(heap);
    EXPECT_EQ(heap[0].name, L"HeapAlloc");
    EXPECT_EQ(heap[0][L"heap"], L"process");
    EXPECT_EQ(heap[0][L"bytes"], std::to_wstring((std::wcslen(c.joined) + 1) * sizeof(wchar_t))) << "of the exact size";
    FreeText(joined);
}

// The path pieces hold characters of no single code page: 936 has neither the "ü" nor the
// Hangul, 1252 none of the Chinese; nothing of them may be lost.
INSTANTIATE_TEST_SUITE_P(TextPieces, JoinTextsTest,
                         testing::Values(JoinCase{nullptr, nullptr, L""}, JoinCase{L"", L"", L""},
                                         JoinCase{nullptr, L"\\POS Test Tools\\a.exe", L"\\POS Test Tools\\a.exe"},
                                         JoinCase{L"D:\\Tools", nullptr, L"D:\\Tools"},
                                         JoinCase{L"D:\\Tools", L"", L"D:\\Tools"},
                                         JoinCase{L"D:", L"\\POS Test Tools\\键盘测试.exe",
                                                  L"D:\\POS Test Tools\\键盘测试.exe"},
                                         JoinCase{L"D:\\Prüfung 한글", L"\\POS Test Tools\\小票机测试.exe",
                                                  L"D:\\Prüfung 한글\\POS Test Tools\\小票机测试.exe"},
                                         JoinCase{L"D:\\Tools\\", L"\\x", L"D:\\Tools\\\\x"}));

TEST(FreeTextTest, NullReleasesNothing)
{
    support::RecordedHere recorded;
    FreeText(nullptr);
    const std::vector<support::Call> heap = support::CallsNamed(recorded.Calls(), {L"HeapAlloc", L"HeapFree"});
    EXPECT_TRUE(heap.empty()) << support::Listed(heap);
}

struct CutCase {
    const wchar_t* path;
    const wchar_t* runDirectory;
};

class RunDirectoryCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(RunDirectoryCutTest, CutsAtTheLastSeparator)
{
    const CutCase& c = GetParam();
    int cut = LastSeparatorIndex(c.path);
    std::wstring directory = cut < 0 ? std::wstring() : std::wstring(c.path, cut);
    EXPECT_EQ(directory, c.runDirectory);
}

// "乗" is 0x81 0x5C in code page 936, its second byte a backslash there; read in UTF-16 it is
// one character like any other.
INSTANTIATE_TEST_SUITE_P(ModulePaths, RunDirectoryCutTest,
                         testing::Values(CutCase{L"D:\\Tools\\Vantrell.exe", L"D:\\Tools"},
                                         CutCase{L"D:\\Vantrell.exe", L"D:"},
                                         CutCase{L"Vantrell.exe", L""},
                                         CutCase{L"", L""},
                                         CutCase{L"C:\\测试乗\\Vantrell.exe", L"C:\\测试乗"},
                                         CutCase{L"C:\\乗\\乗.exe", L"C:\\乗"},
                                         CutCase{L"C:\\a\\乗", L"C:\\a"},
                                         CutCase{L"C:\\Prüfung 한글 𠀋\\Vantrell.exe", L"C:\\Prüfung 한글 𠀋"},
                                         CutCase{L"\\\\server\\share\\Vantrell.exe", L"\\\\server\\share"}));

TEST(GetRunDirectoryTest, HandsOutSeparateEqualCopiesOfTheExecutablesFolder)
{
    InitRunDirectory();
    wchar_t module[4096];
    DWORD length = GetModuleFileNameW(nullptr, module, 4096);
    ASSERT_GT(length, 0u);
    *std::wcsrchr(module, L'\\') = L'\0';

    wchar_t* first = GetRunDirectory();
    wchar_t* second = GetRunDirectory();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, module);
    FreeText(first);
    EXPECT_STREQ(second, module);
    FreeText(second);

    wchar_t current[4096];
    GetCurrentDirectoryW(4096, current);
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

INSTANTIATE_TEST_SUITE_P(ShowModes, ShowModeTest,
                         testing::Values(ShowModeCase{1, SW_HIDE, SW_HIDE},
                                         // the one mode where the two starts differ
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
    EXPECT_FALSE(RunProgram(L"C:\\no such folder\\no such tool.exe", false));
    EXPECT_FALSE(RunProgram(L"", false));
}

// Quoted, a command line takes two characters more than the path; with its NUL it must fit the
// system's 32767. A path one longer is refused before the system is asked, and says why.
TEST(RunProgramTest, APathTooLongToQuoteIsRefusedAsTooLong)
{
    struct LengthCase {
        std::size_t length;
        bool refusedAsTooLong;
    };
    for (const LengthCase& c : {LengthCase{32764, false}, LengthCase{32765, true}}) {
        SCOPED_TRACE(testing::Message() << "a path of " << c.length << " characters");
        const std::wstring path = L"C:\\" + std::wstring(c.length - 7, L'a') + L".exe";
        ASSERT_EQ(path.size(), c.length);
        SetLastError(0);
        EXPECT_FALSE(RunProgram(path.c_str(), false));
        const DWORD error = GetLastError();
        EXPECT_EQ(error == ERROR_FILENAME_EXCED_RANGE, c.refusedAsTooLong) << "error " << error;
    }
}

}  // namespace
