// The click handlers' launch sequence, watched through the text heap: two texts per
// launch, exactly sized, the run directory released first, nothing left behind.
#include "counting_heap.h"
#include "launch/tool_launcher.h"
#include "ui/window_definition.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

class LaunchSequenceTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        InitRunDirectory();  // the test's own folder: it has no tools, so nothing starts
        HeapEvents().clear();
    }
};

TEST_P(LaunchSequenceTest, MakesTwoTextsAndReleasesThemInOrder)
{
    const ButtonDefinition& button = 窗口_测试面板.buttons[GetParam()];
    button.click();

    const std::vector<HeapEvent>& events = HeapEvents();
    ASSERT_EQ(events.size(), 4u) << button.name;
    const HeapEvent &directory = events[0], &toolPath = events[1];
    EXPECT_TRUE(directory.allocation);
    EXPECT_TRUE(toolPath.allocation);
    EXPECT_FALSE(events[2].allocation);
    EXPECT_EQ(events[2].block, directory.block);
    EXPECT_FALSE(events[3].allocation);
    EXPECT_EQ(events[3].block, toolPath.block);

    wchar_t* runDirectory = GetRunDirectory();
    EXPECT_EQ(directory.bytes, (std::wcslen(runDirectory) + 1) * sizeof(wchar_t));
    EXPECT_GT(toolPath.bytes, directory.bytes + std::wcslen(L"\\POS Test Tools\\") * sizeof(wchar_t));
    FreeText(runDirectory);
}

// Every panel button but the burn-in one (index 0) starts a tool.
INSTANTIATE_TEST_SUITE_P(PanelButtons, LaunchSequenceTest, testing::Range(1, 7));

}  // namespace
