#include "buttons.h"
#include "res/icons.h"
#include "ui/window_definition.h"
#include "ui/dpi.h"
#include "ui/window_icons.h"
#include "ui/window_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct CentreCase {
    int screen;
    int size;
    int origin;
};

class CentredOriginTest : public testing::TestWithParam<CentreCase> {};

TEST_P(CentredOriginTest, HalvesTheSpareRoomTowardZero)
{
    EXPECT_EQ(CentredOrigin(GetParam().screen, GetParam().size), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, CentredOriginTest,
                         // an odd spare room, and a screen narrower than the window: truncated
                                         // toward zero, never corrected
                         testing::Values(CentreCase{1024, 241, 391}, CentreCase{1025, 240, 392},
                                         CentreCase{200, 241, -20}, CentreCase{240, 241, 0},
                                         CentreCase{239, 241, -1}));

struct HeightCase {
    int height;
    int dpi;
    int at96;
};

class HeightAt96DpiTest : public testing::TestWithParam<HeightCase> {};

TEST_P(HeightAt96DpiTest, IsTheSameFontsHeightAt96)
{
    EXPECT_EQ(HeightAt96Dpi(GetParam().height, GetParam().dpi), GetParam().at96);
}

INSTANTIATE_TEST_SUITE_P(StockFontHeights, HeightAt96DpiTest,
                         // 8 pt (a Western system's stock font) and 9 pt (a Chinese one's) at 96,
                         // 120, 144 and 192 DPI, as the system rounds them there
                         testing::Values(HeightCase{-11, 96, -11}, HeightCase{-13, 120, -11},
                                         HeightCase{-16, 144, -11}, HeightCase{-21, 192, -11},
                                         HeightCase{-12, 96, -12}, HeightCase{-15, 120, -12},
                                         HeightCase{-18, 144, -12}, HeightCase{-24, 192, -12}),
                         // Height13At120Dpi: a font 13 pixels high at 120 DPI
                         [](const testing::TestParamInfo<HeightCase>& info) {
                             return "Height" + std::to_string(-info.param.height) + "At" +
                                    std::to_string(info.param.dpi) + "Dpi";
                         });

std::vector<int> TabOrderOf(const WindowDefinition& window)
{
    std::vector<int> order(kMaxButtons);
    order.resize(TabCycleOrder(window.buttons, window.buttonCount, order.data()));
    return order;
}

// The control ids of a window's buttons in its Tab cycle (ids follow definition order).
std::vector<int> IdsInTabOrder(const WindowDefinition& window)
{
    std::vector<int> ids;
    for (int index : TabOrderOf(window))
        ids.push_back(ControlId(index));
    return ids;
}

// Both windows' cycles as the tests state them (tests/support), from each start focus.
TEST(TabCycleOrderTest, EqualOrdersRunFromTheLastDefinedButton)
{
    EXPECT_EQ(IdsInTabOrder(窗口_测试面板), support::kTabCycle);
    EXPECT_EQ(IdsInTabOrder(窗口_平台选择), (std::vector<int>{support::kPlatformStartFocusId, support::kCeleronId}));
}

TEST(TabCycleOrderTest, SortsByTabOrderAndSkipsButtonsThatAreNoTabStop)
{
    ButtonDefinition buttons[] = {
        PlainButton("a", L"a", 0, 0, 1, 1, nullptr), PlainButton("b", L"b", 0, 0, 1, 1, nullptr),
        PlainButton("c", L"c", 0, 0, 1, 1, nullptr), PlainButton("d", L"d", 0, 0, 1, 1, nullptr),
        PlainButton("e", L"e", 0, 0, 1, 1, nullptr),
    };
    buttons[0].tabOrder = 2;
    buttons[1].tabOrder = 1;
    buttons[2].tabStop = false;
    buttons[3].tabOrder = 1;
    buttons[4].tabOrder = -1;
    int order[kMaxButtons];
    int count = TabCycleOrder(buttons, 5, order);
    EXPECT_EQ(std::vector<int>(order, order + count), (std::vector<int>{4, 3, 1, 0}));
}

// An ICO file in memory: a header, directory entries and their images.
struct IconFile {
    std::vector<unsigned char> bytes;

    void Word(std::size_t at, std::uint16_t value)
    {
        bytes[at] = value & 0xFF;
        bytes[at + 1] = value >> 8;
    }
    void Dword(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = (value >> (8 * i)) & 0xFF;
    }

    // entries: {width, colour count}; each image is 8 bytes holding its entry index.
    IconFile(std::initializer_list<std::pair<int, int>> entries, std::uint16_t type = 1)
    {
        std::size_t count = entries.size();
        bytes.assign(6 + 16 * count + 8 * count, 0);
        Word(2, type);
        Word(4, static_cast<std::uint16_t>(count));
        std::size_t i = 0;
        for (auto [width, colours] : entries) {
            std::size_t entry = 6 + 16 * i, image = 6 + 16 * count + 8 * i;
            bytes[entry] = static_cast<unsigned char>(width);
            bytes[entry + 2] = static_cast<unsigned char>(colours);
            Dword(entry + 8, 8);
            Dword(entry + 12, static_cast<std::uint32_t>(image));
            bytes[image] = static_cast<unsigned char>(i);
            ++i;
        }
    }

    // Index of the entry whose image was chosen, or -1 for no icon.
    int Choose(int wantedWidth) const
    {
        std::size_t length = 0;
        const unsigned char* image = ChooseIconImage(bytes.data(), bytes.size(), wantedWidth, &length);
        return image == nullptr ? -1 : *image;
    }
};

TEST(ChooseIconImageTest, TakesTheFirstEntryOfSixteenColoursOrMoreAtTheWantedWidth)
{
    IconFile icon({{16, 0}, {32, 16}, {32, 0}, {16, 255}, {48, 0}});
    EXPECT_EQ(icon.Choose(32), 1);
    EXPECT_EQ(icon.Choose(16), 3);
    EXPECT_EQ(icon.Choose(24), 4);  // none qualifies: the last entry
}

TEST(ChooseIconImageTest, WithoutAColourCountNoEntryQualifiesAndTheLastIsTaken)
{
    IconFile icon({{32, 0}, {16, 0}});
    EXPECT_EQ(icon.Choose(32), 1);
    EXPECT_EQ(icon.Choose(16), 1);
}

TEST(ChooseIconImageTest, ACursorFileIsAcceptedToo)
{
    EXPECT_EQ(IconFile({{32, 16}}, 2).Choose(32), 0);
}

TEST(ChooseIconImageTest, MalformedOrShortDataGivesNoIcon)
{
    IconFile reserved({{32, 16}});
    reserved.Word(0, 1);
    IconFile bitmapType({{32, 16}}, 3);
    IconFile noImages({});
    IconFile shortDirectory({{32, 16}, {16, 16}});
    shortDirectory.bytes.resize(6 + 16 + 8);
    IconFile imageBeyondEnd({{32, 16}});
    imageBeyondEnd.Dword(6 + 12, 1000);
    IconFile imageTooLong({{32, 16}});
    imageTooLong.Dword(6 + 8, 9);
    // The top byte of a double word counts: 16 MB further on, or 16 MB longer, is past the end.
    IconFile image16MbFurther({{32, 16}});
    image16MbFurther.Dword(6 + 12, 6 + 16 + 0x01000000);
    IconFile image16MbLonger({{32, 16}});
    image16MbLonger.Dword(6 + 8, 8 + 0x01000000);

    const std::pair<const char*, const IconFile*> kMalformed[] = {
        {"reserved word set", &reserved},   {"bitmap type", &bitmapType},
        {"no images", &noImages},           {"short directory", &shortDirectory},
        {"image beyond the end", &imageBeyondEnd}, {"image too long", &imageTooLong},
        {"image 16 MB further", &image16MbFurther}, {"image 16 MB longer", &image16MbLonger},
    };
    for (const auto& [what, icon] : kMalformed)
        EXPECT_EQ(icon->Choose(32), -1) << what;
    std::size_t length = 0;
    EXPECT_EQ(ChooseIconImage(reserved.bytes.data(), 5, 32, &length), nullptr);
    EXPECT_EQ(ChooseIconImage(nullptr, 0, 32, &length), nullptr);
}

TEST(ChooseIconImageTest, TheWindowIconsGiveTheirOne128PixelImage)
{
    for (const WindowDefinition* window : {&窗口_测试面板, &窗口_平台选择}) {
        for (int wanted : {32, 16}) {
            std::size_t length = 0;
            const unsigned char* image = ChooseIconImage(window->icon, window->iconLength, wanted, &length);
            EXPECT_EQ(image, window->icon + 22);
            EXPECT_EQ(length, 67624u);
        }
    }
}

}  // namespace
