#include "paths.h"

#include "text.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace support {

std::wstring BuildDirectory()
{
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, &module[0], static_cast<DWORD>(module.size())));
    return FolderOf(module);
}

bool Variable(const wchar_t* name, std::wstring* value)
{
    std::wstring buffer(32768, L'\0');
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetEnvironmentVariableW(name, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return false;
    *value = buffer.substr(0, length);
    return true;
}

namespace {

// "i386", "x86-64", or what else the file's PE header says it is for ("" when it has none).
std::string MachineOf(const std::wstring& path)
{
    HANDLE file = CreateFileW(ForFileFunctions(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    unsigned char head[4096] = {};
    DWORD read = 0;
    ReadFile(file, head, sizeof head, &read, nullptr);
    CloseHandle(file);
    if (read < 0x40 || head[0] != 'M' || head[1] != 'Z')
        return "";
    const DWORD pe = head[0x3C] | head[0x3D] << 8 | head[0x3E] << 16 | static_cast<DWORD>(head[0x3F]) << 24;
    if (pe > read - 6 || std::string(reinterpret_cast<const char*>(head + pe), 4) != std::string("PE\0\0", 4))
        return "";
    switch (head[pe + 4] | head[pe + 5] << 8) {
    case IMAGE_FILE_MACHINE_I386:
        return "i386";
    case IMAGE_FILE_MACHINE_AMD64:
        return "x86-64";
    default:
        return "machine " + std::to_string(head[pe + 4] | head[pe + 5] << 8);
    }
}

// The names of the environment's variables that begin with the prefix.
std::vector<std::wstring> VariablesNamed(const std::wstring& prefix)
{
    std::vector<std::wstring> names;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
        // Names are compared without case, as the system does; "=C:" and the like begin with '='.
        const wchar_t* equals = std::wcschr(entry + 1, L'=');
        const std::wstring name(entry, equals != nullptr ? equals - entry : std::wcslen(entry));
        if (name.size() >= prefix.size() && _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) == 0)
            names.push_back(name);
    }
    FreeEnvironmentStringsW(block);
    return names;
}

}  // namespace

std::wstring LauncherBuildPath(const std::wstring& build)
{
    std::wstring folder;
    return Join(Variable(L"VANTRELL_LAUNCHER_DIR", &folder) ? folder : BuildDirectory(), build);
}

bool DescribeLauncher(std::string* said)
{
    for (const std::wstring& name : VariablesNamed(L"VANTRELL_LAUNCHER")) {
        if (name != L"VANTRELL_LAUNCHER_DIR" && name != L"VANTRELL_LAUNCHER_MACHINE") {
            *said = "the launcher's settings: no setting is called " + Utf8(name) +
                    " (VANTRELL_LAUNCHER_DIR names the folder, VANTRELL_LAUNCHER_MACHINE its machine)";
            return false;
        }
    }
    std::wstring folder, machine;
    const bool named = Variable(L"VANTRELL_LAUNCHER_DIR", &folder);
    const bool machineNamed = Variable(L"VANTRELL_LAUNCHER_MACHINE", &machine);
    if (machineNamed && machine != L"i386" && machine != L"x86-64") {
        *said = "VANTRELL_LAUNCHER_MACHINE is \"" + Utf8(machine) + "\": it takes i386 or x86-64";
        return false;
    }
    if (named && (folder.empty() || folder.size() >= MAX_PATH)) {
        *said = "VANTRELL_LAUNCHER_DIR is " + std::to_string(folder.size()) +
                " characters long: it names a folder of 1 to " + std::to_string(MAX_PATH - 1);
        return false;
    }
    const std::wstring exe = LauncherBuildPath(L"Vantrell.exe");
    const std::string how = named ? "named by VANTRELL_LAUNCHER_DIR" : "beside this test program, as VANTRELL_LAUNCHER_DIR is not set";
    const std::string exeMachine = MachineOf(exe);
    if (exeMachine.empty()) {
        *said = Utf8(exe) + " (" + how + ") is missing or no Windows program";
        return false;
    }
    for (const wchar_t* helper : {L"call_recorder.dll", L"inject_recorder.exe"}) {
        const std::string helperMachine = MachineOf(LauncherBuildPath(helper));
        if (helperMachine != exeMachine) {
            *said = "the launcher " + Utf8(exe) + " is for " + exeMachine + ", but " + Utf8(LauncherBuildPath(helper)) +
                    (helperMachine.empty() ? std::string(" is missing or no Windows program") : " is for " + helperMachine);
            return false;
        }
    }
    if (machineNamed && Utf8(machine) != exeMachine) {
        *said = "the launcher " + Utf8(exe) + " is for " + exeMachine + ", but VANTRELL_LAUNCHER_MACHINE says " + Utf8(machine);
        return false;
    }
    *said = "drives " + Utf8(exe) + " (" + exeMachine + "), " + how;
    return true;
}

std::vector<unsigned char> FileBytes(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    if (FILE* in = _wfopen(ForFileFunctions(path).c_str(), L"rb")) {
        for (int c; (c = std::fgetc(in)) != EOF;)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(in);
    }
    return bytes;
}

std::string LauncherMachine()
{
    return MachineOf(LauncherBuildPath(L"Vantrell.exe"));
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
