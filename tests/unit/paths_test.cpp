// The path comparison that every start check rests on: a tool's recorded path against the one
// expected, whichever of a file's names each holds.
#include "paths.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace support;

namespace {

std::wstring ShortForm(const std::wstring& path)
{
    std::wstring result(32768, L'\0');
    DWORD length = GetShortPathNameW(path.c_str(), &result[0], static_cast<DWORD>(result.size()));
    return length > 0 && length < result.size() ? result.substr(0, length) : path;
}

TEST(ComparablePathTest, EveryNameOfAFileComparesEqual)
{
    Scratch scratch;
    const std::wstring folder = Join(scratch.NewTempFolder(), L"A folder with a long name"),
                       file = Join(folder, L"a tool with a long name.exe");
    scratch.MakeFolder(folder);
    scratch.Write(file, "");

    // Where the volume keeps 8.3 names, these are the aliases (with a '~'); elsewhere the names.
    const std::wstring shortFolder = ShortForm(folder), shortFile = ShortForm(file);
    std::wstring lowerFile = file;
    CharLowerBuffW(&lowerFile[0], static_cast<DWORD>(lowerFile.size()));
    const struct {
        const wchar_t* what;
        std::wstring a, b;
        bool same;
    } kCases[] = {
        {L"short and long", shortFile, file, true},
        {L"other case", lowerFile, file, true},
        {L"trailing separator", folder + L"\\", folder, true},
        {L"through \"..\"", Join(Join(folder, L"..\\A folder with a long name"), L"a tool with a long name.exe"), file, true},
        {L"folder and its file", folder, file, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(SamePath(c.a, c.b), c.same) << c.what << ": " << c.a << " | " << c.b;

    EXPECT_TRUE(IsInside(shortFile, folder)) << shortFile;
    EXPECT_TRUE(IsInside(file, shortFolder)) << shortFolder;
    EXPECT_FALSE(IsInside(folder, shortFolder)) << "a folder lies not inside itself";
    EXPECT_FALSE(IsInside(folder + L" 2\\x.exe", folder)) << "a sibling whose name starts alike";
}

}  // namespace
