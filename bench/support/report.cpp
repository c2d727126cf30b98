#include "report.h"

#include <cstdio>

namespace {

std::string formatted(double value, const Unit &unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", unit.Decimals, value, unit.Suffix);
    return text;
}

std::string ratioText(const std::optional<double> &ratio)
{
    if (!ratio)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3fx", *ratio);
    return text;
}

std::string metText(const std::optional<bool> &met)
{
    if (!met)
        return "-";
    return *met ? "yes" : "NO";
}

} // namespace

void PrintRow(const Row &row)
{
    const std::string none = "-";
    const bool empty = row.Values.Empty();
    std::printf("row\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", row.Figure.c_str(),
                empty ? none.c_str() : formatted(row.Values.Median(), row.In).c_str(),
                empty ? none.c_str() : formatted(row.Values.Min(), row.In).c_str(),
                empty ? none.c_str() : formatted(row.Values.Max(), row.In).c_str(),
                row.Target.empty() ? none.c_str() : row.Target.c_str(), ratioText(row.Ratio).c_str(),
                metText(row.Met).c_str());
    std::fflush(stdout);
}

void PrintNote(const std::string &note)
{
    std::printf("note\t%s\n", note.c_str());
    std::fflush(stdout);
}
