/*
 * Keeps values in the order they were added and computes the statistics afresh on each call.
 */
#include "samples.h"

#include <algorithm>
#include <numeric>

void Samples::Append(const Samples &other)
{
    m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end());
}

double Samples::Median() const
{
    if (m_values.empty())
        return 0;
    // Sorts a copy, because callers that pair sets by index rely on the original order.
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    // An even count averages the two middle values: 1, 2, 4, 10 gives 3, while 1, 2, 4 gives 2.
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double Samples::Min() const
{
    return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
}

double Samples::Max() const
{
    return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
}

double Samples::Sum() const
{
    return std::accumulate(m_values.begin(), m_values.end(), 0.0);
}
