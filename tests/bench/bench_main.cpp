// Benchmarks of the launcher against the least a program could do in its place. The two run
// alternately (A, B, A, B ...) so that a busy machine slows both alike, and every figure is
// the median of the per-pair ratios with their range. Results go to standard output as
// Markdown table rows (report.h), progress to standard error.
// Pairs are added beyond the first N, up to the bound, until each goal of the benchmark is met or
// missed (figures.h, Judge).
//   vantrell_bench [--pairs N] [--max-pairs N] [--launches N] [--cycles N]
#include "benchmarks.h"

#include <windows.h>
#include <ole2.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    BenchSettings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pairs") == 0)
            settings.pairs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--max-pairs") == 0)
            settings.maxPairs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--launches") == 0)
            settings.launches = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--cycles") == 0)
            settings.cycles = std::atoi(argv[i + 1]);
    }
    // As the launcher does: the shell start is measured under the same conditions.
    OleInitialize(nullptr);
    bool ok = BenchStartUp(settings);
    ok = BenchClickToStart(settings) && ok;
    ok = BenchResponsiveness(settings) && ok;
    ok = BenchGrowth(settings) && ok;
    OleUninitialize();
    return ok ? 0 : 1;
}
