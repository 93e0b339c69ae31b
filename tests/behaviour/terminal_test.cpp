// What differs from terminal to terminal: a tool that needs administrator rights, and a kit
// unpacked at a drive root whose remembered folder the parent process has set elsewhere.
#include "bench.h"

#include <cstdlib>

using namespace driver;

namespace {

std::vector<ToolStart> Since(const std::vector<ToolStart>& starts, std::size_t from)
{
    return std::vector<ToolStart>(starts.begin() + std::min(from, starts.size()), starts.end());
}

// Clicks each of the panel's launching buttons and expects its tool once, in the directory given.
void ExpectEachButtonStartsItsToolIn(Bench& bench, const std::string& directory)
{
    for (const Tool& tool : kLaunchingButtons) {
        SCOPED_TRACE(tool.caption);
        std::size_t from = bench.Starts().size();
        ASSERT_TRUE(ClickButton(bench.Button(tool.buttonId)));
        bench.WaitForStarts(from + 1);
        EXPECT_TRUE(StartedOnceInRunDirectory(Since(bench.Starts(), from), bench.ToolPath(tool), directory));
        EXPECT_EQ(bench.Launcher().VisibleWindows(), std::vector<HWND>{bench.Panel()}) << "a window showed";
    }
    for (const ToolStart& start : bench.Starts())
        for (const std::string& decoy : bench.Decoys())
            EXPECT_FALSE(SamePath(start.program, decoy)) << "the decoy " << decoy << " ran";
}

// Under UAC a direct start of such a tool fails with "elevation required"; the shell then asks
// for consent and starts it. The test build's direct starts all fail that way.
TEST(ElevationRequiredTest, EveryToolStartsOnceThroughTheShellInTheRunDirectory)
{
    BenchOptions options;
    options.launcherBuild = "Vantrell_elevation_required.exe";
    Bench bench(options);
    ASSERT_TRUE(bench.Start());
    ExpectEachButtonStartsItsToolIn(bench, bench.RunDirectory());
}

// "R:" alone names the drive's remembered folder, which a parent process sets through the
// "=R:" variable of the environment it hands down.
TEST(DriveRootTest, ToolsRunInTheRootWhateverTheDrivesRememberedFolder)
{
    const char* drive = std::getenv("VANTRELL_TEST_ROOT_DRIVE");
    if (drive == nullptr || *drive == '\0')
        GTEST_SKIP() << "VANTRELL_TEST_ROOT_DRIVE names no writable drive";
    BenchOptions options;
    options.onDrive = drive;
    Bench bench(options);
    const std::string remembered = std::string(drive) + "\\remembered";
    bench.Files().MakeFolder(remembered);

    const std::string variable = std::string("=") + drive;
    ASSERT_TRUE(SetEnvironmentVariableA(variable.c_str(), remembered.c_str()));
    bool started = bench.Start();
    SetEnvironmentVariableA(variable.c_str(), nullptr);
    ASSERT_TRUE(started);
    ExpectEachButtonStartsItsToolIn(bench, std::string(drive) + "\\");
}

}  // namespace
