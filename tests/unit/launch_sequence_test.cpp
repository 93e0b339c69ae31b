// The click handlers' launch sequence, watched at the process heap by the call recorder loaded
// into this test program: two texts per launch, exactly sized, the run directory released
// first, nothing left behind. What a click asks Windows to start is held on the launcher as it
// ships (CallTableTest, tests/behaviour/call_table_test.cpp).
#include "buttons.h"
#include "call_log.h"
#include "launch/tool_launcher.h"
#include "ui/window_definition.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// The panel's row that a control id names (ids follow definition order); null if none does.
const ButtonDefinition* PanelRow(int id)
{
    const int index = (id - kFirstControlId) / kControlIdStep;
    if (id < kFirstControlId || (id - kFirstControlId) % kControlIdStep != 0 || index >= 窗口_测试面板.buttonCount)
        return nullptr;
    return &窗口_测试面板.buttons[index];
}

class LaunchSequenceTest : public testing::TestWithParam<support::Button> {
protected:
    void SetUp() override
    {
        InitRunDirectory();  // the test's own folder: it has no tools, so nothing starts
        recorded.Clear();
    }

    support::RecordedHere recorded;
};

TEST_P(LaunchSequenceTest, MakesTwoTextsAndReleasesThemInOrder)
{
    const ButtonDefinition* row = PanelRow(GetParam().id);
    ASSERT_NE(row, nullptr) << "the panel has no button with the id " << GetParam().id;
    const ButtonDefinition& button = *row;
    button.click();

    const std::vector<support::Call> events = support::CallsNamed(recorded.Calls(), {L"HeapAlloc", L"HeapFree"});
    ASSERT_EQ(events.size(), 4u) << button.name << ":" << support::Listed(events);
    const support::Call &directory = events[0], &toolPath = events[1];
    EXPECT_EQ(directory.name, L"HeapAlloc");
    EXPECT_EQ(toolPath.name, L"HeapAlloc");
    EXPECT_EQ(events[2].name, L"HeapFree");
    EXPECT_EQ(events[2][L"block"], directory[L"result"]);
    EXPECT_EQ(events[3].name, L"HeapFree");
    EXPECT_EQ(events[3][L"block"], toolPath[L"result"]);
    for (const support::Call& event : events)
        EXPECT_EQ(event[L"heap"], L"process") << event.name;

    wchar_t* runDirectory = GetRunDirectory();
    EXPECT_EQ(directory[L"bytes"], std::to_wstring((std::wcslen(runDirectory) + 1) * sizeof(wchar_t)));
    // The run directory, then the tool's path below it with its leading separator.
    EXPECT_EQ(toolPath[L"bytes"],
              std::to_wstring((std::wcslen(runDirectory) + 1 + std::wcslen(GetParam().tools.front().relativePath) + 1) *
                              sizeof(wchar_t)));
    FreeText(runDirectory);
}

// Every panel button that starts a tool (all but 拷机, which opens the platform window).
INSTANTIATE_TEST_SUITE_P(LaunchingPanelButtons, LaunchSequenceTest, testing::ValuesIn(support::kLaunchingButtons),
                         [](const testing::TestParamInfo<support::Button>& info) {
                             return "Id" + std::to_string(info.param.id);
                         });

}  // namespace
