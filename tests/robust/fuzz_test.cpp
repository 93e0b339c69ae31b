// Random real input on and around the panel and the platform selection window, with the
// launcher's promises checked after every step. VANTRELL_FUZZ_SEED and VANTRELL_FUZZ_EVENTS
// choose the run (scripts/long-run sets both); the same seed replays the same run.
#include "buttons.h"
#include "closing.h"
#include "input.h"
#include "process.h"
#include "test_settings.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"
#include "wait.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>

using namespace support;

namespace {

enum class Action { ClickNear, ClickButtonCentre, Tab, ShiftTab, Enter, Space, Arrow, Escape, AltF4, CloseBox, Drag };

struct Weighted {
    Action action;
    const char* name;
    unsigned onPanel;     // weight while the panel is the active window
    unsigned onPlatform;  // weight while the platform selection window is open
};

// Closing the panel ends the launcher (and costs a restart), so it is rarer than closing the
// platform selection window.
const Weighted kActions[] = {
    {Action::ClickNear, "click near", 30, 30},
    {Action::ClickButtonCentre, "click button", 20, 20},
    {Action::Tab, "Tab", 8, 8},
    {Action::ShiftTab, "Shift+Tab", 6, 6},
    {Action::Enter, "Enter", 5, 5},
    {Action::Space, "Space", 10, 10},
    {Action::Arrow, "arrow", 5, 5},
    {Action::Escape, "Esc", 1, 4},
    {Action::AltF4, "Alt+F4", 1, 4},
    {Action::CloseBox, "close box", 1, 4},
    {Action::Drag, "title-bar drag", 4, 4},
};

const WORD kArrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};

// What a step is expected to do.
struct Prediction {
    std::multiset<std::wstring> starts;  // the tools' paths
    bool platformOpen = false;          // afterwards
    bool launcherEnds = false;
};

// One step: the windows as it found them, the window its input aims at, what it did and what
// that should bring.
struct Move {
    HWND panel = nullptr, platform = nullptr, active = nullptr, target = nullptr;
    Prediction prediction;
    std::ostringstream what;
};

class Fuzzer {
public:
    Fuzzer(unsigned long seed, unsigned long events) : seed_(seed), events_(events), random_(seed) {}

    void Run()
    {
        std::printf("fuzz: seed %lu, %lu events (replay: VANTRELL_FUZZ_SEED=%lu VANTRELL_FUZZ_EVENTS=%lu)\n", seed_,
                    events_, seed_, events_);
        std::fflush(stdout);
        ASSERT_TRUE(folder_.Start());
        StartMark begin = folder_.Mark();
        for (step_ = 1; step_ <= events_; ++step_) {
            ASSERT_NO_FATAL_FAILURE(Step()) << Trail();
            if (step_ % 500 == 0) {
                std::printf("fuzz: %lu events, %lu tool starts, %lu launcher restarts\n", step_, startCount_, restarts_);
                std::fflush(stdout);
            }
        }
        // Anything that started late shows now.
        begin.logged = startCount_;
        begin.processes = -1;  // the launcher may have been restarted since
        EXPECT_TRUE(folder_.StartedSince(begin, {})) << "starts nobody asked for at the end" << Trail();
        std::printf("fuzz: done, seed %lu: %lu events, %lu tool starts, %lu launcher restarts\n", seed_, events_,
                    startCount_, restarts_);
    }

private:
    unsigned Pick(unsigned count) { return static_cast<unsigned>(random_() % count); }
    int Between(int low, int high) { return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1)); }

    std::string Trail() const
    {
        std::string text = "\nseed " + std::to_string(seed_) + ", step " + std::to_string(step_) + "; the last steps:";
        for (const std::string& line : trail_)
            text += "\n  " + line;
        return text;
    }

    void Note(const std::string& line)
    {
        trail_.push_back(std::to_string(step_) + ": " + line);
        if (trail_.size() > 12)
            trail_.pop_front();
    }

    // The tools a click on the button with the id starts, in the panel or the platform window.
    void AddStarts(Prediction& prediction, int id, bool onPlatform) const
    {
        if (const Button* button = FindButton(onPlatform ? kPlatformButtons : kPanelButtons, id))
            for (const std::wstring& program : folder_.ToolPaths(*button))
                prediction.starts.insert(program);
    }

    // What a left click at the point does, judged by the window under it.
    Prediction PredictClick(POINT point, HWND platform)
    {
        Prediction prediction;
        prediction.platformOpen = platform != nullptr;
        HWND hit = WindowFromPoint(point);
        HWND panel = folder_.Panel();
        if ((hit == panel || hit == platform) && hit != nullptr && HitTest(point) == HTCLOSE && IsWindowEnabled(hit)) {
            prediction.launcherEnds = hit == panel;
            prediction.platformOpen = false;
            return prediction;
        }
        if (hit == nullptr || GetParent(hit) == nullptr || !IsWindowEnabled(hit))
            return prediction;  // no button: a window, its frame or the desktop
        HWND owner = GetParent(hit);
        if (owner == panel && platform == nullptr) {
            int id = GetDlgCtrlID(hit);
            if (id == kBurnInId)
                prediction.platformOpen = true;
            AddStarts(prediction, id, false);
        } else if (owner == platform && platform != nullptr) {
            prediction.platformOpen = false;
            AddStarts(prediction, GetDlgCtrlID(hit), true);
        }
        return prediction;
    }

    // What the top-level window under the point says the point is.
    static LRESULT HitTest(POINT point)
    {
        HWND hit = WindowFromPoint(point);
        if (hit == nullptr)
            return HTNOWHERE;
        HWND root = GetAncestor(hit, GA_ROOT);
        return root == hit ? SendMessageA(root, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) : HTCLIENT;
    }

    // A point in or around one of the windows, or on a button's edge or centre.
    POINT PointNear(HWND window)
    {
        RECT rect;
        GetWindowRect(window, &rect);
        const int margin = 40;
        if (Pick(3) == 0) {
            // On a button, anywhere within its rectangle.
            std::vector<HWND> buttons = ChildrenOf(window);
            if (!buttons.empty()) {
                GetWindowRect(buttons[Pick(static_cast<unsigned>(buttons.size()))], &rect);
                return {Between(rect.left, rect.right - 1), Between(rect.top, rect.bottom - 1)};
            }
        }
        int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        POINT point = {Between(rect.left - margin, rect.right + margin), Between(rect.top - margin, rect.bottom + margin)};
        point.x = std::max(0L, std::min(point.x, static_cast<LONG>(width - 1)));
        point.y = std::max(0L, std::min(point.y, static_cast<LONG>(height - 1)));
        return point;
    }

    // The weighted draw of the next action, by which window is open.
    const Weighted& ChooseAction(bool platformOpen)
    {
        unsigned total = 0;
        for (const Weighted& entry : kActions)
            total += platformOpen ? entry.onPlatform : entry.onPanel;
        unsigned roll = Pick(total);
        for (const Weighted& entry : kActions) {
            unsigned weight = platformOpen ? entry.onPlatform : entry.onPanel;
            if (roll < weight)
                return entry;
            roll -= weight;
        }
        return kActions[0];
    }

    void Step()
    {
        Move move;
        move.panel = folder_.Panel();
        move.platform = folder_.PlatformWindow();
        move.active = move.platform != nullptr ? move.platform : move.panel;
        const StartMark mark = folder_.Mark();
        const Weighted& chosen = ChooseAction(move.platform != nullptr);
        // Mouse actions pick either window while both are open; keys go to the active one.
        move.target = move.platform != nullptr && Pick(4) == 0 ? move.panel : move.active;
        move.prediction.platformOpen = move.platform != nullptr;
        move.what << chosen.name << " on " << (move.target == move.panel ? "the panel" : "the platform window");

        // Settled only when the front changes or a window is new; else it is there already.
        bool settled = (GetForegroundWindow() == move.active && move.active == lastActive_) || SettleInFront(move.active);
        lastActive_ = move.active;
        ASSERT_TRUE(settled) << "the " << (move.active == move.panel ? "panel" : "platform window")
                             << " could not be brought to the front";
        switch (chosen.action) {
        case Action::ClickNear: ClickNear(move); break;
        case Action::ClickButtonCentre: ClickButtonCentre(move); break;
        case Action::Tab: PressKey(VK_TAB); break;
        case Action::ShiftTab: PressKey(VK_TAB, kShift); break;
        case Action::Enter: PressKey(VK_RETURN); break;
        case Action::Arrow: PressKey(kArrows[Pick(4)]); break;
        case Action::Space: PressSpace(move); break;
        case Action::Escape: ASSERT_NO_FATAL_FAILURE(CloseActive(move, chosen, CloseWay::Escape)); break;
        case Action::AltF4: ASSERT_NO_FATAL_FAILURE(CloseActive(move, chosen, CloseWay::AltF4)); break;
        case Action::CloseBox: ASSERT_NO_FATAL_FAILURE(ClickCloseBox(move)); break;
        case Action::Drag: ASSERT_NO_FATAL_FAILURE(DragTitleBar(move)); break;
        }
        Note(move.what.str());
        ASSERT_NO_FATAL_FAILURE(Settle(move.prediction, mark)) << move.what.str();
    }

    // One function per action: each gives its input and says what it did and what it should bring.

    void ClickAtPoint(Move& move, POINT point)
    {
        move.what << " at " << point.x << "," << point.y << " (" << Utf8(TextOf(WindowFromPoint(point))) << ")";
        move.prediction = PredictClick(point, move.platform);
        ClickAt(point);
    }

    void ClickNear(Move& move)
    {
        // Not on a window icon: a click there opens the system menu, a second one closes.
        POINT point;
        do
            point = PointNear(move.target);
        while (HitTest(point) == HTSYSMENU);
        ClickAtPoint(move, point);
    }

    void ClickButtonCentre(Move& move)
    {
        std::vector<HWND> buttons = ChildrenOf(move.target);
        ClickAtPoint(move, CentreOf(buttons[Pick(static_cast<unsigned>(buttons.size()))]));
    }

    // Space clicks the button that has the focus.
    void PressSpace(Move& move)
    {
        HWND focus = FocusedWindow(move.active);
        move.what << " with the focus on \"" << Utf8(TextOf(focus)) << "\"";
        if (focus != nullptr && GetParent(focus) == move.active && IsWindowEnabled(move.active)) {
            int id = GetDlgCtrlID(focus);
            move.prediction.platformOpen = move.active == move.panel && id == kBurnInId;
            AddStarts(move.prediction, id, move.active != move.panel);
        }
        PressKey(VK_SPACE);
    }

    // Keys close the active window, whichever window the draw named.
    void CloseActive(Move& move, const Weighted& chosen, CloseWay way)
    {
        move.what.str("");
        move.what << chosen.name << " on " << (move.active == move.panel ? "the panel" : "the platform window");
        ASSERT_TRUE(Close(move.active, way));
        move.prediction.launcherEnds = move.active == move.panel;
        move.prediction.platformOpen = false;
    }

    void ClickCloseBox(Move& move)
    {
        POINT closeBox;
        ASSERT_TRUE(FindHitPoint(move.target, HTCLOSE, &closeBox)) << "no close box";
        // Whatever lies there takes the click: only an enabled, uncovered close box closes.
        HWND hit = WindowFromPoint(closeBox);
        move.what << " at " << closeBox.x << "," << closeBox.y << " (\"" << Utf8(TextOf(hit)) << "\", hit code "
                  << HitTest(closeBox) << ")";
        move.prediction = PredictClick(closeBox, move.platform);
        ClickAt(closeBox);
    }

    void DragTitleBar(Move& move)
    {
        POINT caption;
        ASSERT_TRUE(FindHitPoint(move.target, HTCAPTION, &caption)) << "no title bar";
        RECT rect;
        GetWindowRect(move.target, &rect);
        int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        // Kept wholly on the screen, so that all of it stays reachable.
        int dx = Between(-150, 150), dy = Between(-120, 120);
        dx = std::max(dx, static_cast<int>(-rect.left));
        dx = std::min(dx, static_cast<int>(width - rect.right));
        dy = std::max(dy, static_cast<int>(-rect.top));
        dy = std::min(dy, static_cast<int>(height - rect.bottom));
        move.what << " by " << dx << "," << dy;
        DragWithMouse(caption, {caption.x + dx, caption.y + dy});
    }

    // Waits for what the step should bring, then checks every promise. A wrong start that comes
    // after the launcher has answered is charged to a later step, the last ones to the end of the run.
    void Settle(const Prediction& prediction, const StartMark& mark)
    {
        if (prediction.launcherEnds) {
            DWORD exitCode = 1;
            ASSERT_TRUE(folder_.Launcher().WaitForExit(&exitCode)) << "the launcher did not end";
            ASSERT_EQ(exitCode, 0u) << "exit code";
            ASSERT_TRUE(folder_.StartedSince(mark, {})) << "a start came with the closing";
            ++restarts_;
            ASSERT_TRUE(folder_.Start()) << "a fresh launcher did not start";
            return;
        }
        const std::vector<std::wstring> predicted(prediction.starts.begin(), prediction.starts.end());
        ASSERT_TRUE(folder_.StartedSince(mark, predicted, StartOrder::AnyOrder))
            << "the focus is on \"" << TextOf(FocusedWindow(folder_.Panel())) << "\", the front window is \""
            << TextOf(GetForegroundWindow()) << "\"";
        startCount_ += predicted.size();

        DWORD exitCode = STILL_ACTIVE;
        auto ended = [&] {
            GetExitCodeProcess(folder_.Launcher().Handle(), &exitCode);
            return exitCode == STILL_ACTIVE ? std::string("running") : "ended with " + std::to_string(exitCode);
        };
        if (prediction.platformOpen) {
            ASSERT_NE(folder_.WaitForPlatformWindow(15000), nullptr) << "no platform selection window; the launcher is "
                                                                   << ended();
        } else {
            ASSERT_TRUE(folder_.WaitForPlatformWindowToGo(15000)) << "the platform selection window stayed";
        }

        ASSERT_TRUE(folder_.Launcher().Running()) << "the launcher ended unasked";
        HWND panel = folder_.Panel();
        HWND platform = folder_.PlatformWindow();
        ASSERT_TRUE(WaitFor([&] { return (IsWindowEnabled(panel) != FALSE) == (platform == nullptr); }, 10000))
            << "the panel is " << (IsWindowEnabled(panel) ? "enabled" : "disabled") << " with the platform window "
            << (platform != nullptr ? "open" : "closed");
        std::set<HWND> expected = {panel};
        if (platform != nullptr)
            expected.insert(platform);
        std::vector<HWND> visible = folder_.Launcher().VisibleWindows();
        ASSERT_EQ(std::set<HWND>(visible.begin(), visible.end()), expected)
            << visible.size() << " visible windows of the launcher";
    }

    unsigned long seed_, events_, step_ = 0;
    unsigned long startCount_ = 0, restarts_ = 0;
    std::mt19937 random_;
    HWND lastActive_ = nullptr;
    RunFolder folder_;
    std::deque<std::string> trail_;
};

TEST(Fuzz, RandomInputKeepsEveryPromise)
{
    unsigned long seed = 0, events = 0;
    ASSERT_TRUE(LongRunSetting(L"VANTRELL_FUZZ_SEED", &seed));
    ASSERT_TRUE(LongRunSetting(L"VANTRELL_FUZZ_EVENTS", &events));
    Fuzzer(seed, events).Run();
}

}  // namespace
