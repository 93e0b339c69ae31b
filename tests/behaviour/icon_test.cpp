// The windows' icons as a technician sees them: the panel's title bar shows the toolbox,
// the platform selection window's the test dummy.
#include "bench.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

using namespace driver;

namespace {

// The pixels of a device context inside a rectangle, as 0x00RRGGBB values row by row.
std::vector<DWORD> Capture(HDC source, int x, int y, int width, int height)
{
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    for (DWORD& pixel : pixels)
        pixel &= 0x00FFFFFF;
    return pixels;
}

// The icon drawn at the given size over a plain background, as a title bar would show it.
std::vector<DWORD> Render(HICON icon, int width, int height, DWORD background)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(RGB(background >> 16 & 0xFF, background >> 8 & 0xFF, background & 0xFF));
    RECT all = {0, 0, width, height};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    std::vector<DWORD> pixels = Capture(memory, 0, 0, width, height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// An icon made from the one image of an icon file kept beside the test program.
HICON IconFromFile(const char* name, int width, int height)
{
    std::ifstream in(Join(BuildDirectory(), name), std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 22)
        return nullptr;
    // The first directory entry's image offset.
    DWORD offset = bytes[18] | bytes[19] << 8 | bytes[20] << 16 | static_cast<DWORD>(bytes[21]) << 24;
    if (offset >= bytes.size())
        return nullptr;
    return CreateIconFromResourceEx(bytes.data() + offset, static_cast<DWORD>(bytes.size() - offset), TRUE,
                                    0x00030000, width, height, LR_DEFAULTCOLOR);
}

// Which picture the window's title bar shows in its system menu box: the one whose rendering
// at the small icon size, over the caption's colour, comes closest at the best of a few offsets.
std::string ShownIcon(HWND window)
{
    POINT centre;
    if (!FindHitPoint(window, HTSYSMENU, &centre))
        return "no system menu box";
    const int width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON), slack = 3;
    const int areaWidth = width + 2 * slack, areaHeight = height + 2 * slack;
    HDC screen = GetDC(nullptr);
    std::vector<DWORD> area = Capture(screen, centre.x - areaWidth / 2, centre.y - areaHeight / 2, areaWidth, areaHeight);
    ReleaseDC(nullptr, screen);
    // The caption's colour: the one that covers most of the area around the icon.
    std::map<DWORD, int> counts;
    for (DWORD pixel : area)
        ++counts[pixel];
    DWORD caption = 0;
    int most = 0;
    for (auto [colour, count] : counts)
        if (count > most) {
            most = count;
            caption = colour;
        }

    const struct {
        const char* name;
        HICON icon;
        bool owned;
    } kCandidates[] = {
        {"toolbox", IconFromFile("toolbox.ico", width, height), true},
        {"dummy", IconFromFile("dummy.ico", width, height), true},
        {"the default icon", LoadIconA(nullptr, IDI_APPLICATION), false},
    };
    std::string nearest = "none";
    long long best = -1;
    for (const auto& candidate : kCandidates) {
        if (candidate.icon == nullptr)
            continue;
        std::vector<DWORD> drawn = Render(candidate.icon, width, height, caption);
        for (int dy = 0; dy <= 2 * slack; ++dy)
            for (int dx = 0; dx <= 2 * slack; ++dx) {
                long long difference = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        DWORD a = area[(y + dy) * areaWidth + x + dx], b = drawn[y * width + x];
                        for (int shift : {0, 8, 16})
                            difference += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
                    }
                if (best < 0 || difference < best) {
                    best = difference;
                    nearest = candidate.name;
                }
            }
        if (candidate.owned)
            DestroyIcon(candidate.icon);
    }
    return nearest;
}

TEST(IconTest, EachWindowShowsItsOwnIconInItsTitleBar)
{
    Bench bench;
    ASSERT_TRUE(bench.Start());
    HWND panel = bench.Panel();
    // Out from under the platform window, which opens centred.
    ASSERT_TRUE(SetWindowPos(panel, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    std::string shown;
    // A title bar may not have painted yet when its window first shows.
    WaitFor([&] { return (shown = ShownIcon(panel)) == "toolbox"; }, 5000);
    EXPECT_EQ(shown, "toolbox") << "on the panel";

    ASSERT_TRUE(ClickButton(bench.Button(kBurnInButtonId)));
    HWND platform = bench.WaitForPlatformWindow();
    ASSERT_NE(platform, nullptr) << "no platform selection window opened";
    WaitFor([&] { return (shown = ShownIcon(platform)) == "dummy"; }, 5000);
    EXPECT_EQ(shown, "dummy") << "on the platform selection window";
    // Inactive behind it, the panel keeps its own.
    WaitFor([&] { return (shown = ShownIcon(panel)) == "toolbox"; }, 5000);
    EXPECT_EQ(shown, "toolbox") << "on the panel behind the platform selection window";
}

}  // namespace
