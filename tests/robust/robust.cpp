#include "robust.h"

#include "text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>

unsigned long EnvironmentNumber(const wchar_t* name, unsigned long fallback)
{
    wchar_t text[32];
    DWORD length = GetEnvironmentVariableW(name, text, 32);
    if (length == 0 || length >= 32)
        return fallback;
    wchar_t* end = nullptr;
    unsigned long value = std::wcstoul(text, &end, 10);
    if (end != text && *end == L'\0')
        return value;
    // A slip in the setting fails the run at once, rather than running it at another length.
    ADD_FAILURE() << support::Utf8(name) << "=" << support::Utf8(text) << " is not a number";
    return 0;
}
