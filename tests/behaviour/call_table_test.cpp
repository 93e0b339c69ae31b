// Both windows' tables held on the launcher as it ships, at its own calls: for every button, its
// caption and place, and what its click asks Windows for, in order, as the call recorder saw
// it. A direct start: no program name apart from the command line, the tool's path quoted, no
// inherited handles, no creation flags, the launcher's own environment and folder, a normal
// window; then the wait for the new process's input idle with its bound; then both handles
// closed, the thread's first. A shell start: the clicked window as the owner, the verb, the
// tool's path, no parameters, the run folder, a normal window, made in a single-threaded OLE
// apartment, its owner shown when it is asked for and when it returns. Every handle a start
// returned is closed before its click's handler returns, and none is open when the launcher
// ends. Every allocation and release is made on the process heap with no flags, and every block
// allocated after start-up is released again.
#include "button_layout.h"
#include "buttons.h"
#include "call_log.h"
#include "closing.h"
#include "input.h"
#include "paths.h"
#include "run_folder.h"
#include "screen.h"
#include "text.h"

#include <map>

using namespace support;

namespace {

// The calls by which a click starts its tools.
const std::vector<std::wstring> kStartCalls = {L"CreateProcessW", L"WaitForInputIdle", L"CloseHandle",
                                               L"ShellExecuteW", L"ShellExecuteW returned"};

// A recorded path as compared: the record's quotes taken off, the path in its comparable form,
// in quotes again where the launcher quoted it itself (a direct start's command line).
std::wstring PathAsCompared(const std::wstring& recorded)
{
    if (recorded == L"(null)")
        return recorded;
    const std::wstring text = Unquoted(recorded);
    const std::wstring inner = Unquoted(text);
    return inner != text ? Quoted(ComparablePath(inner)) : ComparablePath(text);
}

// The calls as this test compares them: each start's handles named by the order of the starts
// in the list ("process A", "thread A"); the owner window by name.
std::vector<std::wstring> Described(const std::vector<Call>& calls, const std::map<unsigned long, std::wstring>& windows)
{
    std::map<std::wstring, std::wstring> handles;  // the recorder's name -> ours
    auto handle = [&](const std::wstring& recorded) {
        auto known = handles.find(recorded);
        return known != handles.end() ? known->second : L"a handle no start returned (" + recorded + L")";
    };
    std::vector<std::wstring> described;
    for (const Call& call : CallsNamed(calls, kStartCalls)) {
        if (call.name == L"CreateProcessW") {
            const std::wstring letter(1, static_cast<wchar_t>(L'A' + handles.size() / 2));
            handles[call[L"process"]] = L"process " + letter;
            handles[call[L"thread"]] = L"thread " + letter;
            described.push_back(L"CreateProcessW(application " + call[L"application"] + L", command line " +
                                PathAsCompared(call[L"commandLine"]) + L", process attributes " +
                                call[L"processAttributes"] + L", thread attributes " + call[L"threadAttributes"] +
                                L", inherit handles " + call[L"inheritHandles"] + L", creation flags " +
                                call[L"flags"] + L", environment " + call[L"environment"] + L", folder " +
                                call[L"directory"] + L", startup size " + call[L"startupSize"] + L", startup flags " + call[L"startupFlags"] + L", show " +
                                call[L"show"] + L") = " + call[L"result"] + L": process " + letter + L", thread " +
                                letter);
        } else if (call.name == L"WaitForInputIdle") {
            described.push_back(L"WaitForInputIdle(" + handle(call[L"handle"]) + L", " + call[L"milliseconds"] +
                                L" ms)");
        } else if (call.name == L"CloseHandle") {
            described.push_back(L"CloseHandle(" + handle(call[L"handle"]) + L")");
        } else if (call.name == L"ShellExecuteW returned") {
            described.push_back(L"ShellExecuteW returned, its owner " + call[L"owner state"]);
        } else {
            auto owner = windows.find(HandleNumber(call[L"owner"]));
            described.push_back(L"ShellExecuteW(owner " +
                                (owner != windows.end() ? owner->second : L"another window " + call[L"owner"]) +
                                L", verb " + call[L"verb"] + L", file " + PathAsCompared(call[L"file"]) +
                                L", parameters " + call[L"parameters"] + L", folder " +
                                PathAsCompared(call[L"directory"]) + L", show " + call[L"show"] + L", in a " +
                                call[L"apartment"] + L" apartment with " + call[L"ole"] + L", its owner " +
                                call[L"owner state"] + L")");
        }
    }
    return described;
}

// The size of STARTUPINFOW in the launcher's machine, as its cb must give it.
std::wstring StartupSize()
{
    return LauncherMachine() == "i386" ? L"68" : L"104";
}

// What the tests' own table says a click on the button asks for, in the form above.
std::vector<std::wstring> AsTheTableSays(const Button& button, const RunFolder& folder, const std::wstring& owner)
{
    std::vector<std::wstring> described;
    wchar_t letter = L'A';
    for (const Tool& tool : button.tools) {
        const std::wstring path = ComparablePath(folder.ToolPath(tool));
        if (tool.kind == StartKind::Shell) {
            described.push_back(L"ShellExecuteW(owner " + owner + L", verb " + Quoted(kShellVerb) + L", file " + path +
                                L", parameters (null), folder " + ComparablePath(folder.RunDirectory()) +
                                L", show 1, in a single-threaded apartment with OLE, its owner shown)");
            described.push_back(L"ShellExecuteW returned, its owner shown");
            continue;
        }
        // The batch tool too is started directly, as a program.
        const std::wstring process = L"process " + std::wstring(1, letter), thread = L"thread " + std::wstring(1, letter);
        described.push_back(L"CreateProcessW(application (null), command line " + Quoted(path) +
                            L", process attributes (null), thread attributes (null), inherit handles 0, creation "
                            L"flags 0x00000000, environment (null), folder (null), startup size " + StartupSize() +
                            L", startup flags 0x00000001, show 1) = 1: " + process + L", " + thread);
        described.push_back(L"WaitForInputIdle(" + process + L", " + std::to_wstring(kInputIdleBoundMs) + L" ms)");
        described.push_back(L"CloseHandle(" + thread + L")");
        described.push_back(L"CloseHandle(" + process + L")");
        ++letter;
    }
    return described;
}

std::wstring Lines(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += L"\n  " + line;
    return text.empty() ? L" none" : text;
}

// Clicks the button and compares what the click asked Windows for with the table.
void ClickAndCompare(RunFolder& folder, HWND window, const Button& button, const std::wstring& owner)
{
    SCOPED_TRACE(testing::Message() << "id " << button.id);
    const std::size_t before = folder.Calls().size();
    const StartMark mark = folder.Mark();
    ASSERT_TRUE(SettleInFront(window));  // a batch tool's console may still hold the front
    ASSERT_TRUE(ClickButtonTaken(GetDlgItem(window, button.id)));
    // Once its tools ran, the click's handler has returned (the launcher answers again).
    ASSERT_TRUE(folder.StartedSince(mark, folder.ToolPaths(button)));
    const std::map<unsigned long, std::wstring> windows = {{HandleNumber(folder.Panel()), L"the panel"},
                                                           {HandleNumber(window), owner}};
    const std::vector<std::wstring> asked = Described(CallsSince(folder.Calls(), before), windows);
    const std::vector<std::wstring> expected = AsTheTableSays(button, folder, owner);
    EXPECT_EQ(asked, expected) << "asked:" << Lines(asked) << "\nthe table says:" << Lines(expected);
}

TEST(CallTableTest, EveryButtonAsksWindowsForWhatTheTableSaysAndNoHandleStaysOpen)
{
    RunFolderOptions options;
    options.recordCalls = true;
    RunFolder folder(options);
    ASSERT_TRUE(folder.Start());
    const std::size_t startedUp = folder.Calls().size();

    ExpectButtonsAsDefined(folder.Panel(), kPanelButtons);
    for (const Button& button : kLaunchingButtons)
        ClickAndCompare(folder, folder.Panel(), button, L"the panel");
    for (const Button& choice : kPlatformButtons) {
        HWND platform = nullptr;
        ASSERT_TRUE(folder.OpenPlatformWindow(&platform));
        ExpectButtonsAsDefined(platform, kPlatformButtons);
        ClickAndCompare(folder, platform, choice, L"the platform window");
    }

    ASSERT_TRUE(folder.EndsWhenClosed(CloseWay::Escape));
    const std::vector<Call> exits = CallsNamed(folder.Calls(), {L"Exit"});
    ASSERT_EQ(exits.size(), 1u) << "the recorder saw the launcher end " << exits.size() << " times";
    EXPECT_EQ(exits[0][L"openStartHandles"], L"0") << "still open when the launcher ended: " << exits[0][L"open"];

    const std::vector<Call> heap = CallsNamed(folder.Calls(), {L"HeapAlloc", L"HeapFree"});
    for (const Call& call : heap) {
        EXPECT_EQ(call[L"heap"], L"process") << Utf8(call.name) << " on another heap:" << Utf8(Listed({call}));
        EXPECT_EQ(call[L"flags"], L"0x00000000") << Utf8(call.name) << " with flags:" << Utf8(Listed({call}));
    }
    // Two texts for each tool start, or the checks of the heap above and below had nothing to see.
    std::size_t toolStarts = 0;
    for (const std::vector<Button>* table : {&kLaunchingButtons, &kPlatformButtons})
        for (const Button& button : *table)
            toolStarts += button.tools.size();
    const std::vector<Call> sinceStartUp = CallsSince(folder.Calls(), startedUp);
    EXPECT_EQ(CallsNamed(sinceStartUp, {L"HeapAlloc"}).size(), 2 * toolStarts)
        << "blocks allocated after start-up on the process heap";
    const std::vector<std::wstring> kept = UnreleasedBlocks(sinceStartUp);
    EXPECT_TRUE(kept.empty()) << kept.size() << " blocks allocated after start-up were never released:"
                              << Utf8(Listed(CallsNamed(sinceStartUp, {L"HeapAlloc", L"HeapFree"})));
}

}  // namespace
