// Text conversions for paths and captions, which the tests hold as UTF-16 whatever the code page.
#pragma once

#include "hex.h"

#include <windows.h>

#include <string>

namespace support {

std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
// The bytes the text becomes in the code page ("" if a character has no form there).
std::string InCodePage(const std::wstring& text, UINT codePage);

}  // namespace support
