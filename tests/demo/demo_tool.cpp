// A stand-in for the real test tools of the demo kit (scripts/run copies it under each tool's
// name): it says which file was started, from which folder, so a person sees that the right
// button started the right tool.
#include <windows.h>

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, directory);

    // The title is the file name alone: the part after the last backslash.
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            ++p;  // the trail byte of a double-byte character can be a backslash
        } else if (*p == '\\') {
            name = p + 1;
        }
    }

    char text[4 * MAX_PATH + 200];
    int length = std::snprintf(text, sizeof text, "演示工具 %s 已启动。\n\n程序：%s\n当前目录：%s", name, path,
                               directory);
    if (commandLine && *commandLine && length > 0 && length < static_cast<int>(sizeof text)) {
        std::snprintf(text + length, sizeof text - length, "\n参数：%s", commandLine);
    }
    MessageBoxA(nullptr, text, name, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return 0;
}
