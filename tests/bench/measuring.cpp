#include "measuring.h"

#include "buttons.h"
#include "paths.h"

bool PanelReady(DWORD thread)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr ||
        GetDlgCtrlID(info.hwndFocus) != support::kCustomerDisplayId)
        return false;
    HWND panel = GetParent(info.hwndFocus);
    return panel != nullptr && IsWindowVisible(info.hwndFocus) && IsWindowVisible(panel) && IsWindowEnabled(panel);
}

void Settle()
{
    Sleep(100);
}

bool NewStamps(support::RunFolder& folder, std::size_t before, const std::vector<const support::Tool*>& expected,
               std::vector<long long>* stamps)
{
    folder.WaitForStarts(before + expected.size());
    std::vector<support::ToolStart> starts = folder.Starts();
    if (starts.size() != before + expected.size())
        return false;
    stamps->clear();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!support::SamePath(starts[before + i].program, folder.ToolPath(*expected[i])))
            return false;
        stamps->push_back(starts[before + i].stamp);
    }
    return true;
}
