#include "robust.h"

#include <windows.h>

#include <cwchar>

unsigned long EnvironmentNumber(const wchar_t* name, unsigned long fallback)
{
    wchar_t text[32];
    DWORD length = GetEnvironmentVariableW(name, text, 32);
    if (length == 0 || length >= 32)
        return fallback;
    wchar_t* end = nullptr;
    unsigned long value = std::wcstoul(text, &end, 10);
    return end != text && *end == L'\0' ? value : fallback;
}
