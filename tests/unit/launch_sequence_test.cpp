// The panel's table against the tests' own, row by row, and the click handlers' launch
// sequence, watched through the text heap: two texts per launch, exactly sized, the run
// directory released first, nothing left behind.
#include "buttons.h"
#include "paths.h"
#include "counting_heap.h"
#include "recording_process_start.h"
#include "launch/tool_launcher.h"
#include "ui/window_definition.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// The panel's row that a control id names (ids follow definition order).
const ButtonDefinition& PanelRow(int id)
{
    return 窗口_测试面板.buttons[(id - kFirstControlId) / kControlIdStep];
}

// The test's own folder holds no tools, so a direct start would fail before the launcher's wait
// for input idle, whose bound is part of how a tool starts. Here each direct start is made of
// the stub tool built beside the test, with the command line the launcher asked for: named no
// stub log, it records nothing and ends at once, so each start succeeds and the wait runs on a
// real process without holding the test.
class PanelTableTest : public testing::Test {
protected:
    void SetUp() override { DirectStartStandIn() = support::Join(support::BuildDirectory(), L"stub_tool.exe"); }
    void TearDown() override { DirectStartStandIn().clear(); }
};

// The tests' table of buttons and the panel's own agree row by row: caption, place and the
// tools a click starts, in order and in the way the table says (the shell's verb; the bound of
// a direct start's wait for input idle). The other tests, drawn from the tests' table, then
// reach every row of the panel as it is.
TEST_F(PanelTableTest, HasARowForEachButtonOfTheTestsTable)
{
    ASSERT_EQ(static_cast<std::size_t>(窗口_测试面板.buttonCount), support::kPanelButtons.size());
    InitRunDirectory();  // the test's own folder
    wchar_t* runDirectory = GetRunDirectory();
    const std::wstring folder = runDirectory;
    FreeText(runDirectory);
    for (const support::Button& button : support::kPanelButtons) {
        SCOPED_TRACE(testing::Message() << "id " << button.id);
        const ButtonDefinition& row = PanelRow(button.id);
        EXPECT_STREQ(row.caption, button.caption);
        EXPECT_EQ(row.left, button.client.left);
        EXPECT_EQ(row.top, button.client.top);
        EXPECT_EQ(row.left + row.width, button.client.right);
        EXPECT_EQ(row.top + row.height, button.client.bottom);
        if (button.tools.empty())
            continue;  // 拷机 opens the platform window: PlatformTableTest (tests/window) compares its buttons

        StartRequests().clear();
        row.click();
        EXPECT_EQ(DescribedRequests(), DescribedAsTheTableSays(button, folder));
    }
}

class LaunchSequenceTest : public testing::TestWithParam<support::Button> {
protected:
    void SetUp() override
    {
        InitRunDirectory();  // the test's own folder: it has no tools, so nothing starts
        HeapEvents().clear();
    }
};

TEST_P(LaunchSequenceTest, MakesTwoTextsAndReleasesThemInOrder)
{
    const ButtonDefinition& button = PanelRow(GetParam().id);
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
    // The run directory, then the tool's path below it with its leading separator.
    EXPECT_EQ(toolPath.bytes,
              (std::wcslen(runDirectory) + 1 + std::wcslen(GetParam().tools.front().relativePath) + 1) * sizeof(wchar_t));
    FreeText(runDirectory);
}

// Every panel button that starts a tool (all but 拷机, which opens the platform window).
INSTANTIATE_TEST_SUITE_P(LaunchingPanelButtons, LaunchSequenceTest, testing::ValuesIn(support::kLaunchingButtons),
                         [](const testing::TestParamInfo<support::Button>& info) {
                             return "Id" + std::to_string(info.param.id);
                         });

}  // namespace
