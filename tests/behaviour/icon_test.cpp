// The windows' icons as a technician sees them: the panel's title bar shows the toolbox,
// the platform selection window's the test dummy.
#include "buttons.h"
#include "paths.h"
#include "pixels.h"
#include "run_folder.h"
#include "screen.h"
#include "wait.h"

#include <map>

using namespace support;

namespace {

// An icon made from the one image of an icon file kept beside the test program.
HICON IconFromFile(const wchar_t* name, int width, int height, UINT colours = LR_DEFAULTCOLOR)
{
    std::vector<BYTE> bytes = FileBytes(Join(BuildDirectory(), name));
    if (bytes.size() < 22)
        return nullptr;
    // The first directory entry's image offset.
    DWORD offset = bytes[18] | bytes[19] << 8 | bytes[20] << 16 | static_cast<DWORD>(bytes[21]) << 24;
    if (offset >= bytes.size())
        return nullptr;
    return CreateIconFromResourceEx(bytes.data() + offset, static_cast<DWORD>(bytes.size() - offset), TRUE,
                                    0x00030000, width, height, colours);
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
        {"toolbox", IconFromFile(L"toolbox.ico", width, height), true},
        {"dummy", IconFromFile(L"dummy.ico", width, height), true},
        {"the toolbox in two colours", IconFromFile(L"toolbox.ico", width, height, LR_MONOCHROME), true},
        {"the dummy in two colours", IconFromFile(L"dummy.ico", width, height, LR_MONOCHROME), true},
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
                std::vector<DWORD> part;
                for (int y = 0; y < height; ++y)
                    part.insert(part.end(), area.begin() + (y + dy) * areaWidth + dx,
                                area.begin() + (y + dy) * areaWidth + dx + width);
                long long difference = Difference(part, drawn);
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
    RunFolder folder;
    ASSERT_TRUE(folder.Start());
    HWND panel = folder.Panel();
    // Out from under the platform window, which opens centred.
    ASSERT_TRUE(SetWindowPos(panel, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    std::string shown;
    // A title bar may not have painted yet when its window first shows.
    WaitFor([&] { return (shown = ShownIcon(panel)) == "toolbox"; }, 20000);
    EXPECT_EQ(shown, "toolbox") << "on the panel";

    HWND platform = nullptr;
    ASSERT_TRUE(folder.OpenPlatformWindow(&platform));
    WaitFor([&] { return (shown = ShownIcon(platform)) == "dummy"; }, 20000);
    EXPECT_EQ(shown, "dummy") << "on the platform selection window";
    // Inactive behind it, the panel keeps its own.
    WaitFor([&] { return (shown = ShownIcon(panel)) == "toolbox"; }, 20000);
    EXPECT_EQ(shown, "toolbox") << "on the panel behind the platform selection window";
}

}  // namespace
