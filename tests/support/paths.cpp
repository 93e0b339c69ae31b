#include "paths.h"

#include <windows.h>

namespace support {

std::wstring BuildDirectory()
{
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, &module[0], static_cast<DWORD>(module.size())));
    return FolderOf(module);
}

std::wstring LauncherBuildPath(const std::wstring& build)
{
    // VANTRELL_LAUNCHER_DIR may name another folder of launcher builds (the 32-bit ones, say).
    wchar_t folder[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"VANTRELL_LAUNCHER_DIR", folder, MAX_PATH);
    return Join(length > 0 && length < MAX_PATH ? std::wstring(folder, length) : BuildDirectory(), build);
}

std::wstring TestRootDrive()
{
    wchar_t drive[MAX_PATH] = L"";
    DWORD length = GetEnvironmentVariableW(L"VANTRELL_TEST_ROOT_DRIVE", drive, MAX_PATH);
    return length < MAX_PATH ? std::wstring(drive, length) : std::wstring();
}

std::wstring Join(const std::wstring& directory, const std::wstring& name)
{
    return !directory.empty() && directory.back() == L'\\' ? directory + name : directory + L"\\" + name;
}

std::wstring FolderOf(const std::wstring& path)
{
    std::size_t cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::wstring ComparablePath(const std::wstring& path)
{
    std::wstring result(32768, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(result.size()), &result[0], nullptr);
    result = length > 0 && length < result.size() ? result.substr(0, length) : path;
    // Only a short (8.3) alias differs from its long name by more than case, and every alias
    // the system makes for a long name holds a '~'. The long form costs a look at each folder
    // of the path, and waits for tools look at every running program's path again and again.
    if (result.find(L'~') != std::wstring::npos) {
        std::wstring longer(32768, L'\0');
        length = GetLongPathNameW(result.c_str(), &longer[0], static_cast<DWORD>(longer.size()));
        if (length > 0 && length < longer.size())
            result = longer.substr(0, length);
    }
    while (!result.empty() && result.back() == L'\\')
        result.pop_back();
    if (!result.empty())
        CharUpperBuffW(&result[0], static_cast<DWORD>(result.size()));
    return result;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return ComparablePath(a) == ComparablePath(b);
}

bool IsInside(const std::wstring& path, const std::wstring& folder)
{
    const std::wstring inner = ComparablePath(path), prefix = ComparablePath(folder) + L"\\";
    return inner.size() > prefix.size() && inner.compare(0, prefix.size(), prefix) == 0;
}

std::wstring ForFileFunctions(const std::wstring& path)
{
    if (path.size() >= MAX_PATH - 12 && path.size() > 2 && path[1] == L':' && path[2] == L'\\')
        return L"\\\\?\\" + path;
    return path;
}

}  // namespace support
