// Prints the tests' table of both windows' buttons (tests/support/buttons.h) for the checks of
// its copies (tests/docs/buttons), in UTF-8, a line per button in the table's order:
//   WINDOW<TAB>CAPTION<TAB>LEFT,TOP,RIGHT,BOTTOM[<TAB>KIND<TAB>PATH]...
// WINDOW is panel or platform, then the button's place in its window's client area, KIND direct,
// shell or batch, PATH the tool's below the run directory, the tools in the order the button
// starts them.
#include "buttons.h"
#include "text.h"

#include <windows.h>

#include <string>

namespace {

const wchar_t* KindName(support::StartKind kind)
{
    switch (kind) {
    case support::StartKind::Direct:
        return L"direct";
    case support::StartKind::Shell:
        return L"shell";
    case support::StartKind::Batch:
        return L"batch";
    }
    return L"?";
}

std::wstring Lines(const wchar_t* window, const std::vector<support::Button>& table)
{
    std::wstring lines;
    for (const support::Button& button : table) {
        const RECT& place = button.client;
        lines += std::wstring(window) + L"\t" + button.caption + L"\t" + std::to_wstring(place.left) + L"," +
                 std::to_wstring(place.top) + L"," + std::to_wstring(place.right) + L"," +
                 std::to_wstring(place.bottom);
        for (const support::Tool& tool : button.tools)
            lines += std::wstring(L"\t") + KindName(tool.kind) + L"\t" + tool.relativePath;
        lines += L"\n";
    }
    return lines;
}

}  // namespace

int main()
{
    const std::string text =
        support::Utf8(Lines(L"panel", support::kPanelButtons) + Lines(L"platform", support::kPlatformButtons));
    DWORD written = 0;
    // Written as bytes: no run-time library turns the line ends into CRLF.
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
                     nullptr) && written == text.size()
               ? 0
               : 1;
}
