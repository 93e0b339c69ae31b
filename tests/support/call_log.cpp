#include "call_log.h"

#include "paths.h"
#include "stub_log.h"
#include "text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

namespace support {

std::wstring Call::operator[](const std::wstring& arg) const
{
    auto found = args.find(arg);
    return found != args.end() ? found->second : L"(missing)";
}

std::vector<Call> ReadCalls(const std::wstring& path)
{
    std::vector<Call> calls;
    const std::wstring log = FromUtf8(ReadAll(path));
    // A record is whole once its line end is written: the launcher may be half way through one.
    for (std::size_t begin = 0, end; (end = log.find(L"\r\n", begin)) != std::wstring::npos; begin = end + 2) {
        const std::wstring line = log.substr(begin, end - begin);
        Call call;
        std::size_t field = line.find(L'\t');
        call.name = line.substr(0, field);
        while (field != std::wstring::npos) {
            const std::size_t next = line.find(L'\t', field + 1);
            const std::wstring text = line.substr(field + 1, next == std::wstring::npos ? std::wstring::npos : next - field - 1);
            const std::size_t equals = text.find(L'=');
            call.args[text.substr(0, equals)] = equals == std::wstring::npos ? L"" : text.substr(equals + 1);
            field = next;
        }
        calls.push_back(call);
    }
    return calls;
}

std::vector<Call> CallsNamed(const std::vector<Call>& calls, const std::vector<std::wstring>& names)
{
    std::vector<Call> named;
    for (const Call& call : calls)
        if (std::find(names.begin(), names.end(), call.name) != names.end())
            named.push_back(call);
    return named;
}

std::vector<Call> CallsSince(const std::vector<Call>& calls, std::size_t from)
{
    return std::vector<Call>(calls.begin() + std::min(from, calls.size()), calls.end());
}

std::vector<std::wstring> UnreleasedBlocks(const std::vector<Call>& calls)
{
    std::vector<std::wstring> blocks;
    for (const Call& call : calls) {
        if (call.name == L"HeapAlloc" && call[L"result"] != L"(null)") {
            blocks.push_back(call[L"result"]);
        } else if (call.name == L"HeapFree") {
            auto freed = std::find(blocks.begin(), blocks.end(), call[L"block"]);
            if (freed != blocks.end())
                blocks.erase(freed);
        }
    }
    return blocks;
}

std::wstring RefusalIn(const std::vector<Call>& calls)
{
    const std::vector<Call> refused = CallsNamed(calls, {L"Refused"});
    return refused.empty() ? L"" : refused.front()[L"reason"];
}

std::wstring Listed(const std::vector<Call>& calls)
{
    std::wstring text;
    for (const Call& call : calls) {
        text += L"\n  " + call.name;
        for (const auto& [arg, value] : call.args)
            text += L" " + arg + L"=" + value;
    }
    return text.empty() ? L" none" : text;
}

std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

std::wstring Unquoted(const std::wstring& recorded)
{
    if (recorded.size() >= 2 && recorded.front() == L'"' && recorded.back() == L'"')
        return recorded.substr(1, recorded.size() - 2);
    return recorded;
}

unsigned long HandleNumber(const std::wstring& recorded)
{
    return static_cast<unsigned long>(std::wcstoull(recorded.c_str(), nullptr, 16));
}

unsigned long HandleNumber(HWND window)
{
    return HandleToULong(window);
}

RecordedHere::RecordedHere()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    log_ = Join(temp, L"vantrell-calls-" + std::to_wstring(GetCurrentProcessId()) + L".log");
    // The recorder reads the variable once, as it loads: the first use in the process.
    if (GetModuleHandleW(L"call_recorder.dll") == nullptr) {
        SetEnvironmentVariableW(L"VANTRELL_CALL_LOG", log_.c_str());
        const bool loaded = LoadLibraryW(Join(BuildDirectory(), L"call_recorder.dll").c_str()) != nullptr;
        SetEnvironmentVariableW(L"VANTRELL_CALL_LOG", nullptr);
        if (!loaded) {
            const std::wstring refusal = RefusalIn(Calls());
            ADD_FAILURE() << "call_recorder.dll was not loaded into the test program"
                          << (refusal.empty() ? "" : ": it refused: " + Utf8(refusal));
        }
    }
    Clear();
}

void RecordedHere::Clear()
{
    DeleteFileW(log_.c_str());
}

std::vector<Call> RecordedHere::Calls() const
{
    return ReadCalls(log_);
}

namespace fault {
std::wstring FailAllocation(int n)
{
    return std::wstring(faults::NameOf(faults::Kind::FailAllocation)) + L"=" + std::to_wstring(n);
}
std::wstring FailWindow(const std::wstring& name)
{
    return std::wstring(faults::NameOf(faults::Kind::FailWindow)) + L"=" + name;
}
}  // namespace fault

}  // namespace support
