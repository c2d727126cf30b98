#include "report.h"

#include <algorithm>
#include <cmath>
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
    const std::optional<Interval> interval = pairs.MedianInterval(VerdictConfidence);
    char text[128];
    if (!interval) {
        const std::size_t count = pairs.Count();
        if (floor->Is == ToFloor::Kind::Ratio)
            std::snprintf(text, sizeof text, "%.3fx (%zu pairs)", pairs.Median(), count);
        else
            std::snprintf(text, sizeof text, "%+.*f %s (%zu pairs)", unit.Decimals, pairs.Median(), unit.Suffix, count);
    } else if (floor->Is == ToFloor::Kind::Ratio) {
        std::snprintf(text, sizeof text, "%.3fx (%.3f to %.3f)", pairs.Median(), interval->Low, interval->High);
    } else {
        std::snprintf(text, sizeof text, "%+.*f %s (%+.*f to %+.*f)", unit.Decimals, pairs.Median(), unit.Suffix,
                      unit.Decimals, interval->Low, unit.Decimals, interval->High);
    }
    return text;
}

// No difference at all between a program and its floor.
double neutralOf(ToFloor::Kind kind)
{
    return kind == ToFloor::Kind::Ratio ? 1 : 0;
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

Verdict Verdict::Plain(bool met)
{
    return {met ? Kind::Met : Kind::Missed, 0, std::nullopt};
}

Verdict Verdict::AtMost(const ToFloor &floor, double bound)
{
    const std::optional<Interval> interval = floor.PerPair.MedianInterval(VerdictConfidence);
    if (!interval)
        return {Kind::TooFewPairs, 0, floor.Is};
    if (interval->High <= bound)
        return {Kind::Met, 0, floor.Is};
    if (interval->Low > bound)
        return {Kind::Missed, 0, floor.Is};
    return {Kind::WithinNoise, interval->Width() / 2, floor.Is};
}

std::string Verdict::Text(Unit unit) const
{
    switch (Is) {
    case Kind::Met:
        return "yes";
    case Kind::Missed:
        return "NO";
    case Kind::TooFewPairs:
        return "too few pairs";
    case Kind::WithinNoise:
        break;
    }
    char text[64];
    if (Of == ToFloor::Kind::Ratio)
        std::snprintf(text, sizeof text, "within noise: +-%.3fx", Noise);
    else
        std::snprintf(text, sizeof text, "within noise: +-%.*f %s", unit.Decimals, Noise, unit.Suffix);
    return text;
}

bool PairsEnough(const ToFloor &floor, double bound)
{
    const Verdict verdict = Verdict::AtMost(floor, bound);
    if (verdict.Decided())
        return true;
    const std::optional<Interval> interval = floor.PerPair.MedianInterval(VerdictConfidence);
    return interval && interval->Width() < std::abs(bound - neutralOf(floor.Is));
}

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
    std::printf("row\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", row.Figure.c_str(),
                empty ? none.c_str() : formatted(row.Values.Median(), row.In).c_str(),
                empty ? none.c_str() : formatted(row.Values.Min(), row.In).c_str(),
                empty ? none.c_str() : formatted(row.Values.Max(), row.In).c_str(),
                row.Target.empty() ? none.c_str() : row.Target.c_str(), toFloorText(row.Floor, row.In).c_str(),
                row.Met ? row.Met->Text(row.In).c_str() : none.c_str());
    std::fflush(stdout);
}

std::array<Row, 2> RowsOf(const JudgedPair &pair)
{
    const ToFloor toFloor = pair.By == ToFloor::Kind::Ratio ? ToFloor::Ratios(pair.Values, pair.FloorValues)
                                                            : ToFloor::Differences(pair.Values, pair.FloorValues);
    return {Row{pair.Figure, pair.Values, pair.In, pair.Target, toFloor, Verdict::AtMost(toFloor, pair.Bound)},
            Row{pair.FloorFigure, pair.FloorValues, pair.In, "", std::nullopt, std::nullopt}};
}

void PrintPair(const JudgedPair &pair)
{
    for (const Row &row : RowsOf(pair))
        PrintRow(row);
}

void PrintNote(const std::string &note)
{
    std::printf("note\t%s\n", note.c_str());
    std::fflush(stdout);
}
