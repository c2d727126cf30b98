#ifndef SAMPLES_H
#define SAMPLES_H

#include <cstddef>
#include <optional>
#include <vector>

// A range that holds the median of what was sampled with at least the
// confidence it gives.
struct Interval
{
    double Low = 0;
    double High = 0;
    double Confidence = 0;

    double Width() const { return High - Low; }
};

// The values one figure took over the runs of a benchmark.
class Samples
{
public:
    void Add(double value) { m_values.push_back(value); }
    void Append(const Samples &other);

    bool Empty() const { return m_values.empty(); }
    std::size_t Count() const { return m_values.size(); }
    const std::vector<double> &Values() const { return m_values; }

    // All of them are 0 when there is no value.
    double Median() const;
    double Min() const;
    double Max() const;
    double Sum() const;

    // The confidence interval of the median from the order statistics of
    // the values: the k-th smallest and the k-th largest, k the largest for
    // which the median falls between them with at least the confidence
    // asked, whatever the values' distribution, as long as they are
    // independent draws of it. None where there are too few values for that
    // confidence (fewer than 6 for 95%).
    std::optional<Interval> MedianInterval(double confidence) const;

private:
    std::vector<double> m_values;
};

#endif
