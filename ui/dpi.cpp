#include "ui/dpi.h"

#include <algorithm>

namespace {

HFONT captionFont = nullptr;  // made on first use, for the life of the process

// The windows and buttons are sized in pixels and drawn unscaled, so on a screen of more than
// 96 DPI (XP's large fonts, Vista or 7 at 125 %) their text keeps the pixel height it has at 96:
// the stock font's face at that height. At 96 it is the stock font itself.
HFONT MakeCaptionFont()
{
    HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTW font;
    if (dpi <= 96 || GetObjectW(stock, sizeof font, &font) != static_cast<int>(sizeof font))
        return stock;
    font.lfHeight = HeightAt96Dpi(font.lfHeight, dpi);
    font.lfWidth = MulDiv(font.lfWidth, 96, dpi);
    HFONT scaled = CreateFontIndirectW(&font);
    return scaled != nullptr ? scaled : stock;
}

}  // namespace

HFONT CaptionFont()
{
    if (captionFont == nullptr)
        captionFont = MakeCaptionFont();
    return captionFont;
}

int HeightAt96Dpi(int height, int dpi)
{
    // The stock font is a whole number of points; going back through them gives its height at
    // 96 exactly (8 pt is -13 at 120 DPI and -11 at 96, where -13 * 96 / 120 would give -10).
    int points = MulDiv(height, 72, dpi);
    return MulDiv(points, 96, 72);
}

// The outer size is the designed one, but a title bar grown with the screen's DPI (XP's large
// fonts, Vista and 7 at 150 %) can leave a client area that cuts the lowest buttons. Only then
// the window grows, by what it takes to hold them with the margin the design keeps above the
// topmost button (likewise for the width, beside the leftmost).
void GrowToHoldButtons(HWND window, const WindowDefinition& definition)
{
    if (definition.buttonCount == 0)
        return;
    int top = definition.buttons[0].top, left = definition.buttons[0].left, bottom = 0, right = 0;
    for (int i = 0; i < definition.buttonCount; ++i) {
        const ButtonDefinition& button = definition.buttons[i];
        top = std::min(top, button.top);
        left = std::min(left, button.left);
        bottom = std::max(bottom, button.top + button.height);
        right = std::max(right, button.left + button.width);
    }
    RECT client, outer;
    GetClientRect(window, &client);
    if (bottom <= client.bottom && right <= client.right)
        return;
    int missingHeight = std::max(0, bottom + top - static_cast<int>(client.bottom));
    int missingWidth = std::max(0, right + left - static_cast<int>(client.right));
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + missingWidth,
                 outer.bottom - outer.top + missingHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
