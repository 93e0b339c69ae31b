#include "text.h"

namespace support {

std::string Utf8(const std::wstring& text)
{
    return InCodePage(text, CP_UTF8);
}

std::wstring FromUtf8(const std::string& text)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string InCodePage(const std::wstring& text, UINT codePage)
{
    // UTF-8 takes no default character; any other code page must say when one was needed.
    BOOL lossy = FALSE;
    BOOL* lossyFlag = codePage == CP_UTF8 ? nullptr : &lossy;
    int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     lossyFlag);
    std::string bytes(length, '\0');
    if (length > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr,
                            lossyFlag);
    return lossy ? std::string() : bytes;
}

}  // namespace support
