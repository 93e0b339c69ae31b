#include "ui/window_loading.h"

namespace {

const wchar_t kNotLoaded[] = L"要关闭的窗口不存在或未加载，程序无法继续运行。";

// Disables every other live top-level window of the registry, remembering how each was; a row
// owned by another window (a parent) is left as it is.
void DisableOtherWindows(WindowRow& modalRow)
{
    WindowInstance& instance = modalRow.instance;
    instance.modal = true;
    for (WindowRow& row : WindowRegistry) {
        if (&row == &modalRow || !IsLive(row) || !IsWindow(row.instance.window) || row.instance.parent != nullptr)
            continue;
        instance.disabled[instance.disabledCount++] = {row.instance.window, IsWindowEnabled(row.instance.window) != FALSE};
        EnableWindow(row.instance.window, FALSE);
    }
}

}  // namespace

bool LoadWindow(const WindowDefinition& window, const WindowDefinition* parent, bool modal)
{
    WindowRow* parentRow = parent != nullptr ? RowOf(*parent) : nullptr;
    if (parent != nullptr && (parentRow == nullptr || !IsLive(*parentRow)))
        return false;
    WindowRow* row = RowOf(window);
    if (row == nullptr)
        return false;
    if (ActivateIfOpen(*row))
        return true;

    // A modal window is never owned by the window that opened it, only by the hidden owner.
    HWND owner = nullptr;
    if (!modal && parentRow != nullptr) {
        owner = parentRow->instance.window;
        if (!IsWindow(owner))
            return false;
    }
    if (!BuildWindow(*row, owner, modal))
        return false;

    if (modal && IsWindow(row->instance.window))
        DisableOtherWindows(*row);

    // One modal loop per instance: a second load of an open window returned above.
    if (modal && window.visible) {
        const WindowDefinition* saved = ModalMarker;
        ModalMarker = &window;
        RunEventLoop(LoopMode::Modal);
        ModalMarker = saved;
    }
    return true;
}

void UnloadWindow(const WindowDefinition& window, bool atOnce)
{
    WindowRow* row = RowOf(window);
    if (row == nullptr || !IsLive(*row))
        FatalError(kNotLoaded);
    row->instance.destroyPending = true;
    if (atOnce)
        ProcessDestroyRequest(*row);
    else
        PostMessageW(row->instance.window, kDestroyRequest, 0, 0);
}

void RedirectActivation()
{
    for (WindowRow& row : WindowRegistry) {
        HWND window = row.instance.window;
        if (IsLive(row) && row.instance.modal && row.instance.parent == nullptr && IsWindowVisible(window) &&
            IsWindowEnabled(window)) {
            SetActiveWindow(window);
            return;
        }
    }
}
