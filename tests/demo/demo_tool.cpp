// A stand-in for the real test tools of the demo kit (scripts/run copies it under each tool's
// name): it says which file was started, from which folder, so a person sees that the right
// button started the right tool. Wide throughout, so that any folder name shows as it is.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR arguments, int)
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size())));
    std::wstring directory(32768, L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), &directory[0]));

    // The title is the file name alone: the part after the last backslash.
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    std::wstring text = L"演示工具 " + name + L" 已启动。\n\n程序：" + path + L"\n当前目录：" + directory;
    if (arguments != nullptr && *arguments != L'\0')
        text += L"\n参数：" + std::wstring(arguments);
    MessageBoxW(nullptr, text.c_str(), name.c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return 0;
}
