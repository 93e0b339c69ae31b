// Numbers as hexadecimal text, for the tests and for the call recorder's log:
// every digit the type holds ("0x0000002A" for a DWORD), so that styles and exit codes compared
// as text show every flag in a failure, and a log's numbers read back with wcstoull(text, 16).
#pragma once

#include <cstddef>
#include <string>

namespace support {

template <class Text = std::string, class Number>
Text Hex(Number value)
{
    Text text(2 + 2 * sizeof value, '0');
    text[1] = 'x';
    unsigned long long bits = static_cast<unsigned long long>(value);
    for (std::size_t i = text.size(); i-- > 2; bits >>= 4)
        text[i] = "0123456789ABCDEF"[bits & 0xF];
    return text;
}

}  // namespace support
