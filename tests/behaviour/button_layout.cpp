#include "button_layout.h"

#include "screen.h"
#include "text.h"

#include <gtest/gtest.h>

using namespace support;

void ExpectButtonsAsDefined(HWND window, const std::vector<Button>& table)
{
    EXPECT_EQ(ChildrenOf(window).size(), table.size());
    for (const Button& expected : table) {
        SCOPED_TRACE(expected.caption);
        HWND button = GetDlgItem(window, expected.id);
        ASSERT_NE(button, nullptr) << "no control with id " << expected.id;
        EXPECT_EQ(lstrcmpiW(ClassOf(button).c_str(), L"BUTTON"), 0) << ClassOf(button);
        EXPECT_EQ(TextOf(button), expected.caption);
        EXPECT_EQ(Hex(GetWindowLongW(button, GWL_STYLE)), Hex(kButtonStyle | WS_VISIBLE));
        RECT actual = RectInParent(button);
        EXPECT_EQ(actual.left, expected.client.left);
        EXPECT_EQ(actual.top, expected.client.top);
        EXPECT_EQ(actual.right - actual.left, expected.client.right - expected.client.left);
        EXPECT_EQ(actual.bottom - actual.top, expected.client.bottom - expected.client.top);
        EXPECT_TRUE(IsWindowEnabled(button));
    }
}
