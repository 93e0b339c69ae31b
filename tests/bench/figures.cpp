#include "figures.h"

#include <windows.h>

#include <algorithm>
#include <random>

long long Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Milliseconds(long long ticks)
{
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

Summary Summarise(std::vector<double> values)
{
    Summary summary;
    if (values.empty())
        return summary;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    summary.median = n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    summary.low = values.front();
    summary.high = values.back();
    return summary;
}

std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& reference, double offset)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i)
        ratios.push_back((ours[i] - offset) / reference[i]);
    return ratios;
}

Interval MedianInterval(const std::vector<double>& values)
{
    Interval interval;
    if (values.empty())
        return interval;
    constexpr int kResamples = 2000;
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::vector<double> medians, resample(values.size());
    medians.reserve(kResamples);
    for (int r = 0; r < kResamples; ++r) {
        for (double& value : resample)
            value = values[pick(random)];
        medians.push_back(Summarise(resample).median);
    }
    std::sort(medians.begin(), medians.end());
    interval.low = medians[kResamples * 25 / 1000];
    interval.high = medians[kResamples * 975 / 1000 - 1];
    return interval;
}

Verdict Judge(const std::vector<double>& ratios, double goal)
{
    const Interval interval = MedianInterval(ratios);
    if (interval.high <= goal)
        return Verdict::Met;
    if (interval.low > goal)
        return Verdict::Missed;
    return Verdict::Undecided;
}

const char* NameOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Met:
        return "met";
    case Verdict::Missed:
        return "missed";
    case Verdict::Undecided:
        break;
    }
    return "undecided";
}
