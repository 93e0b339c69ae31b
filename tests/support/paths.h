// Paths as the tests need them: where the built programs are, and comparing what a tool
// recorded with what was expected. All UTF-16, so that any name works under any code page.
#pragma once

#include <string>
#include <vector>

namespace support {

// The folder of this test program; the stub tools and the other test programs are built beside it.
std::wstring BuildDirectory();
// The launcher's file of that name ("Vantrell.exe", "call_recorder.dll", "inject_recorder.exe"):
// in the folder VANTRELL_LAUNCHER_DIR names (the shipped 32-bit ones, say), or beside the test
// program where it is not set.
std::wstring LauncherBuildPath(const std::wstring& build);
// Which launcher this program drives, and whether that folder can be driven: VANTRELL_LAUNCHER_DIR
// must name a folder within MAX_PATH that holds the launcher, the call recorder and its injector,
// all three of one machine, the one VANTRELL_LAUNCHER_MACHINE names ("i386", "x86-64") where it
// is set; no other VANTRELL_LAUNCHER variable is known. Says which, or why not, in `said`.
bool DescribeLauncher(std::string* said);
// The machine of the launcher's exe: "i386", "x86-64" (or what else, "" for no Windows program).
std::string LauncherMachine();

// The environment variable's value, and whether it is set at all (an empty value is set).
bool Variable(const wchar_t* name, std::wstring* value);
// The whole of a file, or nothing where it cannot be read.
std::vector<unsigned char> FileBytes(const std::wstring& path);

// The drive whose root the drive-root tests use ("R:"), as VANTRELL_TEST_ROOT_DRIVE names it
// (the scripts name a writable one); "" when it is not set.
std::wstring TestRootDrive();
// directory + '\' + name, without doubling the separator after a drive root ("R:\").
std::wstring Join(const std::wstring& directory, const std::wstring& name);
// The path up to its last separator ("" if it has none).
std::wstring FolderOf(const std::wstring& path);
// The form in which two names of one file are equal: full, long names, upper case, no trailing
// separator. For sets of programs that are compared as a whole.
std::wstring ComparablePath(const std::wstring& path);
// True when both name the same file or folder.
bool SamePath(const std::wstring& a, const std::wstring& b);
// Whether the path lies inside the folder.
bool IsInside(const std::wstring& path, const std::wstring& folder);
// The path as the file functions take it past MAX_PATH (with the \\?\ prefix there).
std::wstring ForFileFunctions(const std::wstring& path);

}  // namespace support
