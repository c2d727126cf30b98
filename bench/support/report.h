#ifndef REPORT_H
#define REPORT_H

#include "samples.h"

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

// One line of the benchmarks' table: a figure's median, min and max over its
// samples, the target it has, how it stands to its floor (the median over
// the pairs, with their min and max), and whether it meets the target. A
// floor's own line has no target.
struct Row
{
    std::string Figure;
    Samples Values;
    Unit In;
    std::string Target;
    std::optional<ToFloor> Floor;
    std::optional<bool> Met;
};

// Prints the row for the table that bench/run-benchmarks assembles: a line
// of tab-separated fields that starts with "row".
void PrintRow(const Row &row);

// A line of its own that the table's reader sees below it.
void PrintNote(const std::string &note);

#endif
