// The four benchmarks; each prints its rows and returns false if it could not measure.
#pragma once

struct BenchSettings {
    int pairs = 20;      // launcher/reference pairs per figure at least,
    int maxPairs = 60;   // and at most, while a goal is still undecided
    int launches = 1000; // for the growth of memory
    int cycles = 500;    // burn-in window cycles, for the growth of memory
};

bool BenchStartUp(const BenchSettings& settings);
bool BenchClickToStart(const BenchSettings& settings);
bool BenchResponsiveness(const BenchSettings& settings);
bool BenchGrowth(const BenchSettings& settings);
