#ifndef SAMPLES_H
#define SAMPLES_H

#include <cstddef>
#include <vector>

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

private:
    std::vector<double> m_values;
};

#endif
