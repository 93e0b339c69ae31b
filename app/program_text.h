// The program's own texts (captions, messages, relative tool paths) are code page 936 bytes in
// the source. What reaches the system goes through its Unicode functions, converted from that
// code page explicitly, so the terminal's own code page never changes a caption or a path.
#pragma once

#include <windows.h>

constexpr UINT kProgramCodePage = 936;

// One of the program's own short texts in UTF-16, on the caller's stack.
class ProgramText {
public:
    explicit ProgramText(const char* text)
    {
        if (MultiByteToWideChar(kProgramCodePage, 0, text, -1, wide_, kCapacity) == 0)
            wide_[0] = L'\0';
    }
    const wchar_t* get() const { return wide_; }

private:
    static constexpr int kCapacity = 128;  // captions and messages are far shorter
    wchar_t wide_[kCapacity];
};
