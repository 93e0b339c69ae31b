#include "ui/window_icons.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint16_t ReadWord(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t ReadDword(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

HICON MakeIcon(const unsigned char* iconData, std::size_t length, int wantedWidth)
{
    std::size_t imageLength = 0;
    const unsigned char* image = ChooseIconImage(iconData, length, wantedWidth, &imageLength);
    if (image == nullptr || imageLength < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, image, sizeof header);
    PBYTE bits = const_cast<PBYTE>(image);  // the system only reads it
    HICON icon = CreateIconFromResourceEx(bits, static_cast<DWORD>(imageLength), TRUE, 0x00030000, header.biWidth,
                                          header.biHeight / 2, LR_DEFAULTCOLOR);
    if (icon == nullptr && header.biBitCount != 16)
        icon = CreateIconFromResource(bits, static_cast<DWORD>(imageLength), TRUE, 0x00030000);
    return icon;
}

}  // namespace

const unsigned char* ChooseIconImage(const unsigned char* iconData, std::size_t length, int wantedWidth,
                                     std::size_t* imageLength)
{
    constexpr std::size_t kHeaderSize = 6, kEntrySize = 16;
    if (iconData == nullptr || length < kHeaderSize)
        return nullptr;
    std::uint16_t type = ReadWord(iconData + 2), count = ReadWord(iconData + 4);
    if (ReadWord(iconData) != 0 || (type != 1 && type != 2) || count < 1)
        return nullptr;
    if (length < kHeaderSize + kEntrySize * count)
        return nullptr;

    const unsigned char* chosen = iconData + kHeaderSize + kEntrySize * (count - 1);
    for (int i = 0; i < count; ++i) {
        const unsigned char* entry = iconData + kHeaderSize + kEntrySize * i;
        if (entry[2] >= 16 && entry[0] == wantedWidth) {
            chosen = entry;
            break;
        }
    }
    std::uint32_t size = ReadDword(chosen + 8), offset = ReadDword(chosen + 12);
    if (offset > length || size > length - offset)
        return nullptr;
    *imageLength = size;
    return iconData + offset;
}

void SetWindowIcon(WindowRow& row, const unsigned char* iconData, std::size_t length)
{
    HICON bigIcon = MakeIcon(iconData, length, 32);
    HICON smallIcon = MakeIcon(iconData, length, 16);
    SendMessageW(row.instance.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(row.instance.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    DestroyIcons(row.instance);
    row.instance.bigIcon = bigIcon;
    row.instance.smallIcon = smallIcon;
}

void DestroyIcons(WindowInstance& instance)
{
    if (instance.bigIcon != nullptr)
        DestroyIcon(instance.bigIcon);
    if (instance.smallIcon != nullptr)
        DestroyIcon(instance.smallIcon);
    instance.bigIcon = instance.smallIcon = nullptr;
}
