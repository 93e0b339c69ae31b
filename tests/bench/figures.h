// The statistics of the benchmarks: times from the performance counter, per-pair ratios
// summarised as their median with the lowest and highest, and a goal judged on the median's
// interval.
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

// The 95 % interval of the median of the values: the 2.5th and 97.5th percentiles of the medians
// of 2,000 resamples of them, drawn with replacement (a bootstrap; its seed is fixed, so the
// same values give the same interval).
struct Interval {
    double low = 0, high = 0;
};
Interval MedianInterval(const std::vector<double>& values);

// A goal "ratio at most `goal`" judged on the median's interval: met where the whole interval is
// within the goal, missed where all of it lies beyond, undecided where it holds the goal.
enum class Verdict { Met, Missed, Undecided };
Verdict Judge(const std::vector<double>& ratios, double goal);
const char* NameOf(Verdict verdict);
