#ifndef REPORT_H
#define REPORT_H

#include "samples.h"

#include <array>
#include <optional>
#include <string>

// How a figure is printed: its values are already in this unit.
struct Unit
{
    const char *Suffix;
    int Decimals;
};

namespace Units {
inline constexpr Unit Seconds{"s", 3};
inline constexpr Unit Milliseconds{"ms", 3};
inline constexpr Unit Microseconds{"us", 1};
inline constexpr Unit Percent{"%", 3};
inline constexpr Unit MiB{"MiB", 1};
inline constexpr Unit KiB{"KiB", 0};
inline constexpr Unit Requests{"requests", 0};
} // namespace Units

// How a figure stands to its floor, pair by pair: each pair is a
// measurement of the program and the same one of its floor, taken one right
// after the other, so that both met the same machine.
struct ToFloor
{
    enum class Kind {
        Ratio, // the program's figure divided by the floor's
        Difference, // the floor's subtracted, in the row's unit
    };
    Kind Is;
    Samples PerPair;

    static ToFloor Ratios(const Samples &program, const Samples &floor);
    static ToFloor Differences(const Samples &program, const Samples &floor);
};

// The confidence of every interval the table gives.
inline constexpr double VerdictConfidence = 0.95;

// What a figure's samples say of its target. A target held by the pairs'
// median is met only where the whole confidence interval of that median
// lies within it, and missed only where the whole interval lies beyond it;
// an interval across the bound cannot tell the program from the target,
// and says so with its half-width.
struct Verdict
{
    enum class Kind {
        Met,
        Missed,
        WithinNoise, // the interval straddles the bound; Noise is its half-width
        TooFewPairs, // no interval at this confidence yet
    };
    Kind Is = Kind::TooFewPairs;
    double Noise = 0;
    std::optional<ToFloor::Kind> Of;

    // A target told by one figure alone, with nothing to be unsure of.
    static Verdict Plain(bool met);
    // The pairs' median held to at most `bound`.
    static Verdict AtMost(const ToFloor &floor, double bound);

    bool Decided() const { return Is == Kind::Met || Is == Kind::Missed; }
    std::string Text(Unit unit) const;
};

// Whether a judged figure has pairs enough: its verdict decided, or its
// interval narrower than the target's margin (the bound's distance from no
// difference at all: 1 for a ratio, 0 for a difference), past which more
// pairs would tell nothing that the table does not say already.
bool PairsEnough(const ToFloor &floor, double bound);

// One line of the benchmarks' table: a figure's median, min and max over its
// samples, the target it has, how it stands to its floor (the median over
// the pairs, with its confidence interval), and whether it meets the target.
// A floor's own line has no target.
struct Row
{
    std::string Figure;
    Samples Values;
    Unit In;
    std::string Target;
    std::optional<ToFloor> Floor;
    std::optional<Verdict> Met;
};

// Prints the row for the table that bench/run-benchmarks assembles: a line
// of tab-separated fields that starts with "row".
void PrintRow(const Row &row);

// A figure judged against its floor, the two measured pair by pair: the
// figure held to at most Bound, as a ratio to the floor or as a difference
// from it in the figure's unit, and the floor's own figure below it.
struct JudgedPair
{
    std::string Figure;
    Samples Values;
    std::string FloorFigure;
    Samples FloorValues;
    Unit In;
    std::string Target;
    ToFloor::Kind By;
    double Bound;
};

// The pair's two rows: the judged figure's, then the floor's.
std::array<Row, 2> RowsOf(const JudgedPair &pair);

// Prints the pair's two rows.
void PrintPair(const JudgedPair &pair);

// A line of its own that the table's reader sees below it.
void PrintNote(const std::string &note);

#endif
