// The statistics of the benchmarks: times from the performance counter, and per-pair ratios
// summarised as their median with the lowest and highest.
#pragma once

#include <vector>

long long Now();  // QueryPerformanceCounter
double Milliseconds(long long ticks);

struct Summary {
    double median = 0, low = 0, high = 0;
};
Summary Summarise(std::vector<double> values);

// (ours[i] - offset) / reference[i] for each pair.
std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& reference, double offset = 0);
