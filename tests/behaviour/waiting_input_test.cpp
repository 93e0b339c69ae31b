// Input that a slow terminal queues while the launcher is busy: a tap on 拷机, then a tap on
// 键盘测试 and Space, all waiting when 拷机's handler begins to load the platform window. The
// load first handles what is waiting, in order, so 键盘测试 starts its tool twice (the tap, then
// Space on the button the tap focused) before the platform window exists; the platform window
// then opens and behaves as ever.
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

using namespace support;

namespace {

// The launcher's one thread held, as a slow terminal holds it: input given meanwhile waits in
// its queue. Let go when the scope ends.
class HeldThread {
public:
    explicit HeldThread(DWORD threadId) : thread_(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId))
    {
        held_ = thread_ != nullptr && SuspendThread(thread_) != static_cast<DWORD>(-1);
    }
    ~HeldThread() { Release(); }
    bool Held() const { return held_; }
    void Release()
    {
        if (held_)
            ResumeThread(thread_);
        held_ = false;
        if (thread_ != nullptr)
            CloseHandle(thread_);
        thread_ = nullptr;
    }

private:
    HANDLE thread_;
    bool held_ = false;
};

TEST(WaitingInputTest, InputWaitingWhenTheLoadBeginsIsHandledInOrderBeforeTheWindowExists)
{
    RunFolderOptions options;
    options.recordCalls = true;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    HWND panel = folder.Panel();
    ASSERT_TRUE(SettleInFront(panel));
    const POINT burnIn = CentreOf(folder.PanelButton(kBurnInId));
    const POINT keyboard = CentreOf(folder.PanelButton(kKeyboardId));
    const StartMark mark = folder.Mark();
    const std::size_t callsBefore = folder.Calls().size();

    HeldThread held(folder.Launcher().MainThreadId());
    ASSERT_TRUE(held.Held()) << "the launcher's thread could not be held (error " << GetLastError() << ")";
    ClickEach({burnIn, keyboard});
    PressKey(VK_SPACE);
    held.Release();

    HWND platform = folder.WaitForPlatformWindow();
    ASSERT_NE(platform, nullptr) << "no platform window";
    const Tool& tool = ButtonOf(kPanelButtons, kKeyboardId).tools.front();
    const std::wstring path = tool.relativePath;
    const std::wstring file = path.substr(path.rfind(L'\\'));  // "\键盘测试.exe"
    // What the launcher asked for, in order, up to the platform window.
    std::vector<std::wstring> asked;
    for (const Call& call : CallsNamed(CallsSince(folder.Calls(), callsBefore), {L"CreateProcessW", L"CreateWindowExW"}))
        if (call.name == L"CreateProcessW")
            asked.push_back(call[L"commandLine"].find(file + L"\"") != std::wstring::npos ? L"keyboard tool"
                                                                                          : call[L"commandLine"]);
        else if (call[L"name"] == Quoted(kPlatformCaption))
            asked.push_back(L"platform window");
    const std::vector<std::wstring> expected = {L"keyboard tool", L"keyboard tool", L"platform window"};
    EXPECT_EQ(asked, expected) << "asked for:" << Utf8(Listed(CallsSince(folder.Calls(), callsBefore)));

    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == platform; }, 20000)) << "the platform window is not in front";
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) == FALSE; }, 20000)) << "the panel stays enabled";
    ASSERT_TRUE(folder.ClosePlatformWindow(CloseWay::Escape));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(panel) != FALSE; }, 20000)) << "the panel stays disabled";
    EXPECT_TRUE(folder.StartedSince(mark, {folder.ToolPath(tool), folder.ToolPath(tool)}));
    EXPECT_TRUE(folder.EndsWhenClosed(CloseWay::Escape));
}

}  // namespace
