#include "scratch.h"

#include "paths.h"
#include "wait.h"

#include <windows.h>

namespace support {

namespace {

// A read-only mark would make the deletion fail.
void DeleteWritable(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteWritable(child);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

}  // namespace

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(ForFileFunctions(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Scratch::~Scratch()
{
    // A tool that is still ending may hold its file a moment longer.
    for (auto item = made_.rbegin(); item != made_.rend(); ++item) {
        WaitFor([&] {
            if (item->folder)
                RemoveTree(ForFileFunctions(item->path));
            else
                DeleteWritable(ForFileFunctions(item->path));
            return !Exists(item->path);
        }, 5000);
    }
}

std::wstring Scratch::NewTempFolder()
{
    static int counter = 0;
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    for (;;) {
        std::wstring name = L"vantrell-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        std::wstring path = Join(temp, name);
        if (Exists(path))
            continue;
        MakeFolder(path);
        // The long form, so that paths built on it read as the tools will record them.
        std::wstring longer(32768, L'\0');
        DWORD length = GetLongPathNameW(path.c_str(), &longer[0], static_cast<DWORD>(longer.size()));
        return length > 0 && length < longer.size() ? longer.substr(0, length) : path;
    }
}

void Scratch::MakeFolder(const std::wstring& path)
{
    if (Exists(path))
        return;
    std::wstring parent = FolderOf(path);
    if (!parent.empty() && parent.back() != L':')
        MakeFolder(parent);
    if (CreateDirectoryW(ForFileFunctions(path).c_str(), nullptr))
        Remember(path, true);
}

void Scratch::Copy(const std::wstring& from, const std::wstring& to)
{
    if (CopyFileW(ForFileFunctions(from).c_str(), ForFileFunctions(to).c_str(), FALSE))
        Remember(to, false);
}

void Scratch::Write(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(ForFileFunctions(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    Remember(path, false);
}

void Scratch::Remember(const std::wstring& path, bool folder)
{
    for (const Item& item : made_)
        if (item.path == path)
            return;
    made_.push_back({path, folder});
}

}  // namespace support
