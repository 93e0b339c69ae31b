#include "stub_log.h"

#include "text.h"

#include <windows.h>

#include <cstdlib>

namespace support {

const wchar_t kStubLogVariable[] = L"VANTRELL_STUB_LOG";

std::string ReadAll(const std::wstring& path)
{
    std::string text;
    // Share everything: a stub may be appending right now.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}

std::vector<StubRecord> ReadStubLog(const std::wstring& path)
{
    std::vector<StubRecord> records;
    const std::string text = ReadAll(path);
    std::size_t start = 0;
    // A line is complete once its end has been written; a stub may be half way through one.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::vector<std::string> fields;
        std::size_t from = start;
        for (std::size_t bar; (bar = text.find('|', from)) < end; from = bar + 1)
            fields.push_back(text.substr(from, bar - from));
        fields.push_back(text.substr(from, end - from));
        // A stub that refused a setting it does not read stands in the list as that refusal.
        if (fields.size() == 2 && fields[0] == "refused") {
            StubRecord refused;
            refused.module = L"(a stub refused the setting " + FromUtf8(fields[1]) + L")";
            records.push_back(refused);
            continue;
        }
        if (fields.size() != 7)
            continue;
        records.push_back({FromUtf8(fields[0]), FromUtf8(fields[1]), FromUtf8(fields[2]),
                           std::atoll(fields[3].c_str()), std::atoll(fields[4].c_str()),
                           std::atoi(fields[5].c_str()), std::atoll(fields[6].c_str())});
    }
    return records;
}

std::wstring LastQuotedArgument(const std::wstring& commandLine)
{
    std::size_t close = commandLine.rfind(L'"');
    if (close == std::wstring::npos || close == 0)
        return L"";
    std::size_t open = commandLine.rfind(L'"', close - 1);
    if (open == std::wstring::npos)
        return L"";
    return commandLine.substr(open + 1, close - open - 1);
}

}  // namespace support
