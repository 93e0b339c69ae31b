// The benchmarks' output: Markdown table rows on standard output (scripts/bench puts them in
// docs/bench.md), progress on standard error.
#pragma once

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
// the number of pairs.
void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, const std::string& count);
void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, std::size_t count);

void Progress(const char* format, ...);
