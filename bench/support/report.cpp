/*
 * Formats benchmark results as tab-separated lines on stdout. Ratios and Differences pair two
 * sample sets by index, and PrintRow prints the median and range of the values and of those pairs,
 * with a dash for what is absent.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

std::string formatted(double value, Unit unit)
{
    char text[64];
    // The precision comes from the unit: 1.23456 with 3 decimals and "ms" becomes "1.235 ms".
    std::snprintf(text, sizeof text, "%.*f %s", unit.Decimals, value, unit.Suffix);
    return text;
}

std::string toFloorText(const std::optional<ToFloor> &floor, Unit unit)
{
    if (!floor || floor->PerPair.Empty())
        return "-";
    const Samples &pairs = floor->PerPair;
    char text[96];
    // A ratio has no unit and takes three decimals; a difference takes the row's unit and an
    // explicit sign, as in "+2.5 us".
    if (floor->Is == ToFloor::Kind::Ratio)
        std::snprintf(text, sizeof text, "%.3fx (%.3f to %.3f)", pairs.Median(), pairs.Min(), pairs.Max());
    else
        std::snprintf(text, sizeof text, "%+.*f %s (%+.*f to %+.*f)", unit.Decimals, pairs.Median(), unit.Suffix,
                      unit.Decimals, pairs.Min(), unit.Decimals, pairs.Max());
    return text;
}

std::string metText(std::optional<bool> met)
{
    if (!met)
        return "-";
    return *met ? "yes" : "NO";
}

Samples pairwise(const Samples &program, const Samples &floor, const std::function<double(double, double)> &compare)
{
    Samples pairs;
    // Samples beyond the shorter set have no partner and are left out: 5 against 3 gives 3 pairs.
    const std::size_t count = std::min(program.Count(), floor.Count());
    for (std::size_t i = 0; i < count; ++i)
        pairs.Add(compare(program.Values()[i], floor.Values()[i]));
    return pairs;
}

} // namespace

ToFloor ToFloor::Ratios(const Samples &program, const Samples &floor)
{
    // A floor value of 0 yields 0 instead of a division by zero, and that pair still counts.
    return {Kind::Ratio, pairwise(program, floor, [](double a, double b) { return b != 0 ? a / b : 0; })};
}

ToFloor ToFloor::Differences(const Samples &program, const Samples &floor)
{
    return {Kind::Difference, pairwise(program, floor, [](double a, double b) { return a - b; })};
}

void PrintRow(const Row &row)
{
    const std::string none = "-";
    const bool empty = row.Values.Empty();
    // The temporary strings live until the printf call ends, which keeps their c_str() pointers
    // valid.
    std::printf("row\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", row.Figure.c_str(),
                empty ? none.c_str() : formatted(row.Values.Median(), row.In).c_str(),
                empty ? none.c_str() : formatted(row.Values.Min(), row.In).c_str(),
                empty ? none.c_str() : formatted(row.Values.Max(), row.In).c_str(),
                row.Target.empty() ? none.c_str() : row.Target.c_str(), toFloorText(row.Floor, row.In).c_str(),
                metText(row.Met).c_str());
    std::fflush(stdout);
}

void PrintNote(const std::string &note)
{
    std::printf("note\t%s\n", note.c_str());
    std::fflush(stdout);
}
