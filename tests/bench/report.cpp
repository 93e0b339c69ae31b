/*
 * Formats measured figures and writes them as seven-column Markdown rows on standard output, with
 * progress lines on standard error. Every row goes through PrintRow in one column order. Row puts
 * "-" as the verdict. GoalRow builds the ratio text, the median's interval and a verdict from
 * Judge. JudgedRow takes a verdict already reached and puts "-" as the count.
 */
#include "report.h"

#include "figures.h"

#include <cstdarg>
#include <cstdio>

std::string Text(const char* format, ...)
{
    // vsnprintf cuts anything past 511 characters and still ends the text with a terminator.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string Ms(const std::vector<double>& values)
{
    // Ms and Kb show only Summarise's median, with one decimal for milliseconds and none for
    // kilobytes.
    return Text("%.1f ms", Summarise(values).median);
}

std::string Kb(const std::vector<double>& values)
{
    return Text("%.0f KB", Summarise(values).median);
}

std::string RatioText(const std::vector<double>& ratios)
{
    Summary s = Summarise(ratios);
    // The median is bolded for Markdown and followed by the low and high ends, all to three
    // decimals, as in "**1.024** (0.998 to 1.061)".
    return Text("**%.3f** (%.3f to %.3f)", s.median, s.low, s.high);
}

namespace {

void PrintRow(const std::string& name, const std::string& ours, const std::string& reference,
              const std::string& figure, const std::string& goal, const std::string& verdict, const std::string& count)
{
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", name.c_str(), ours.c_str(), reference.c_str(),
                figure.c_str(), goal.c_str(), verdict.c_str(), count.c_str());
    // Each row is flushed at once, so it is already written if a later step ends the run.
    std::fflush(stdout);
}

}  // namespace

void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, const std::string& count)
{
    PrintRow(name, ours, reference, figure, goal, "-", count);
}

void GoalRow(const std::string& name, const std::string& ours, const std::string& reference, const std::string& before,
             const std::vector<double>& ratios, double goal)
{
    const Interval interval = MedianInterval(ratios);
    // "%%" prints a literal percent sign, and "&le;" renders as the less-or-equal sign in the
    // Markdown table.
    PrintRow(name, ours, reference,
             before + RatioText(ratios) + Text("; median within %.3f to %.3f (95 %%)", interval.low, interval.high),
             Text("&le; %.2f", goal), Text("**%s**", NameOf(Judge(ratios, goal))), std::to_string(ratios.size()));
}

void JudgedRow(const std::string& name, const std::string& ours, const std::string& reference,
               const std::string& figure, const std::string& goal, Verdict verdict)
{
    PrintRow(name, ours, reference, figure, goal, Text("**%s**", NameOf(verdict)), "-");
}

void Row(const std::string& name, const std::string& ours, const std::string& reference, const std::string& figure,
         const std::string& goal, std::size_t count)
{
    // Forwards the count as decimal text.
    Row(name, ours, reference, figure, goal, std::to_string(count));
}

void Progress(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    // vfprintf adds no line end, so each progress call ends its own line here.
    std::fputc('\n', stderr);
}
