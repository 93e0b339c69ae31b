#include "buttons.h"

#include <stdexcept>

namespace support {

namespace {

template <size_t N>
std::vector<Button> Buttons(const ButtonRow (&rows)[N])
{
    std::vector<Button> buttons;
    for (const ButtonRow& row : rows) {
        Button button{row.id, row.caption, row.client, {}};
        for (const Tool& tool : row.tools)
            if (tool.relativePath != nullptr)
                button.tools.push_back(tool);
        buttons.push_back(button);
    }
    return buttons;
}

std::vector<Button> ThatStartATool(const std::vector<Button>& buttons)
{
    std::vector<Button> launching;
    for (const Button& button : buttons)
        if (!button.tools.empty())
            launching.push_back(button);
    return launching;
}

}  // namespace

const std::vector<Button> kPanelButtons = Buttons(kPanelRows);
const std::vector<Button> kLaunchingButtons = ThatStartATool(kPanelButtons);
const std::vector<Button> kPlatformButtons = Buttons(kPlatformRows);

const std::vector<int> kTabCycle = {kPanelStartFocusId, kKeyboardId,     kHardDiskId, kNetworkCardId,
                                    kReceiptPrinterId,  kMonitorId,      kBurnInId};

const Button* FindButton(const std::vector<Button>& table, int id)
{
    for (const Button& button : table)
        if (button.id == id)
            return &button;
    return nullptr;
}

const Button& ButtonOf(const std::vector<Button>& table, int id)
{
    if (const Button* button = FindButton(table, id))
        return *button;
    throw std::out_of_range("no button with id " + std::to_string(id));
}

std::vector<Tool> AllTools()
{
    std::vector<Tool> tools;
    for (const std::vector<Button>* table : {&kPanelButtons, &kPlatformButtons})
        for (const Button& button : *table)
            tools.insert(tools.end(), button.tools.begin(), button.tools.end());
    return tools;
}

int NextInTabCycle(int id, int step)
{
    const int count = static_cast<int>(kTabCycle.size());
    for (int i = 0; i < count; ++i)
        if (kTabCycle[i] == id)
            return kTabCycle[(i + step + count) % count];
    return 0;
}

}  // namespace support
