#include "buttons.h"

#include <stdexcept>

namespace support {

namespace {

std::vector<Button> ThatStartATool(const std::vector<Button>& buttons)
{
    std::vector<Button> launching;
    for (const Button& button : buttons)
        if (!button.tools.empty())
            launching.push_back(button);
    return launching;
}

}  // namespace

const std::vector<Button> kPanelButtons = {
    {kBurnInId, L"拷机", {188, 10, 188 + 32, 10 + 104}, {}},
    {kMonitorId, L"显示器测试", {100, 82, 100 + 80, 82 + 32},
     {{L"POS Test Tools\\everestultimate\\everest.exe", StartKind::Direct}}},
    {kReceiptPrinterId, L"小票机测试", {12, 82, 12 + 80, 82 + 32},
     {{L"POS Test Tools\\小票机测试.exe", StartKind::Direct}}},
    {kNetworkCardId, L"网卡测试", {12, 46, 12 + 80, 46 + 32}, {{L"POS Test Tools\\网卡测试.bat", StartKind::Batch}}},
    {kHardDiskId, L"硬盘测试", {100, 46, 100 + 80, 46 + 32}, {{L"POS Test Tools\\硬盘测试.exe", StartKind::Shell}}},
    {kKeyboardId, L"键盘测试", {12, 10, 12 + 80, 10 + 32}, {{L"POS Test Tools\\键盘测试.exe", StartKind::Direct}}},
    {kCustomerDisplayId, L"客显测试", {100, 10, 100 + 80, 10 + 32},
     {{L"POS Test Tools\\客显测试.exe", StartKind::Direct}}},
};

const std::vector<Button> kLaunchingButtons = ThatStartATool(kPanelButtons);

const std::vector<Button> kPlatformButtons = {
    {kCeleronId, L"Celeron CPU", {96, 24, 96 + 80, 24 + 32},
     {{L"POS Test Tools\\RealTemp_370\\RealTemp.exe", StartKind::Shell},
      {L"POS Test Tools\\LinX-0.6.5\\LinX.exe", StartKind::Shell}}},
    {kAtomId, L"Atom CPU", {8, 24, 8 + 80, 24 + 32},
     {{L"POS Test Tools\\Burn-in Test\\BurnInTestPro V3.0.exe", StartKind::Shell}}},
};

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
