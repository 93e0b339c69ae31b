// The benchmarks' output: Markdown table rows on standard output (scripts/bench puts them in
// docs/bench.md), progress on standard error.
#pragma once

#include "figures.h"

#include <cstddef>
#include <string>
#include <vector>

// printf into a string.
std::string Text(const char* format, ...);
// The median of the values, in milliseconds or kilobytes.
std::string Ms(const std::vector<double>& values);
std::string Kb(const std::vector<double>& values);
// "**median** (low to high)".
std::string RatioText(const std::vector<double>& ratios);

// One row: what was measured, the launcher's figure, the reference's, the ratio, the goal and
// the number of pairs; no verdict.
void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, const std::string& count);
void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, std::size_t count);

// A row whose ratio has a goal, "at most `goal`": the ratio with the median's 95 % interval, and
// the verdict on it (Judge). `before` goes in front of the ratio.
void GoalRow(const std::string& name, const std::string& ours, const std::string& reference, const std::string& before,
             const std::vector<double>& ratios, double goal);
// A row with a goal judged otherwise (the growth of memory), with its verdict.
void JudgedRow(const std::string& name, const std::string& ours, const std::string& reference,
               const std::string& figure, const std::string& goal, Verdict verdict);

void Progress(const char* format, ...);
