#include "test_settings.h"

#include "paths.h"

#include "tests/fixtures/settings.h"
#include "text.h"

#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

namespace support {

namespace {

// What a setting takes: a whole number from least to most, or a drive ("R:").
struct Setting {
    const wchar_t* name;
    unsigned long least, most;  // both 0: a drive
    const char* what;
};

const Setting kSettings[] = {
    {L"VANTRELL_EXPECTED_CODE_PAGE", 1, 65535, "a code page"},
    {L"VANTRELL_EXPECTED_DPI", 96, 65535, "a screen DPI"},
    {L"VANTRELL_EXPECTED_MONITORS", 1, 16, "a count of monitors"},
    {L"VANTRELL_FUZZ_SEED", 0, 0xFFFFFFFFul, "a seed"},
    {L"VANTRELL_FUZZ_EVENTS", 1, 0xFFFFFFFFul, "a count of events"},
    {L"VANTRELL_SOAK_LAUNCHES", 1, 0xFFFFFFFFul, "a count of launches"},
    {L"VANTRELL_SOAK_CYCLES", 1, 0xFFFFFFFFul, "a count of window cycles"},
    {L"VANTRELL_TEST_ROOT_DRIVE", 0, 0, "a drive, a letter and a colon (R:)"},
};
const wchar_t* const kPrefixes[] = {L"VANTRELL_EXPECTED", L"VANTRELL_FUZZ", L"VANTRELL_SOAK", L"VANTRELL_TEST_",
                                    nullptr};

// The number the text spells in decimal digits alone, if it lies within the setting's range.
bool Within(const std::wstring& text, const Setting& setting, unsigned long* number)
{
    if (text.empty() || text.size() > 10)
        return false;
    unsigned long long value = 0;
    for (wchar_t digit : text) {
        if (digit < L'0' || digit > L'9')
            return false;
        value = value * 10 + (digit - L'0');
    }
    *number = static_cast<unsigned long>(value);
    return value >= setting.least && value <= setting.most;
}

bool IsDrive(const Setting& setting) { return setting.least == 0 && setting.most == 0; }

bool Takes(const Setting& setting, const std::wstring& value)
{
    unsigned long number = 0;
    if (IsDrive(setting))
        return value.size() == 2 && value[0] < 0x80 && std::iswalpha(value[0]) && value[1] == L':';
    return Within(value, setting, &number);
}

// What the setting takes, for the refusal.
std::string WhatItTakes(const Setting& setting)
{
    if (IsDrive(setting))
        return setting.what;
    return "a whole number from " + std::to_string(setting.least) + " to " + std::to_string(setting.most) + ", " +
           setting.what;
}

}  // namespace

std::string RefusedSetting()
{
    std::vector<const wchar_t*> names;
    for (const Setting& setting : kSettings)
        names.push_back(setting.name);
    names.push_back(nullptr);
    const std::wstring unknown = settings::UnknownSetting({kPrefixes, names.data()});
    if (!unknown.empty())
        return "no setting is called " + Utf8(unknown);
    for (const Setting& setting : kSettings) {
        std::wstring value;
        if (Variable(setting.name, &value) && !Takes(setting, value))
            return Utf8(setting.name) + " is \"" + Utf8(value) + "\": it takes " + WhatItTakes(setting);
    }
    return "";
}

::testing::AssertionResult LongRunSetting(const wchar_t* name, unsigned long* value)
{
    std::wstring text;
    for (const Setting& setting : kSettings)
        if (std::wstring(setting.name) == name && Variable(name, &text) && Within(text, setting, value))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Utf8(name) << " is not set: scripts/long-run sets it, with its default";
}

}  // namespace support
