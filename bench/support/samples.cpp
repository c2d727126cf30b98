#include "samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// P(X <= k) for X binomial with n trials of one half, summed in logarithms
// so that it holds for any count a benchmark takes.
double binomialHalfAtMost(std::size_t k, std::size_t n)
{
    const double logHalfToN = static_cast<double>(n) * std::log(0.5);
    double logChoose = 0; // log of n choose i, from i = 0 up
    double sum = 0;
    for (std::size_t i = 0; i <= k; ++i) {
        if (i > 0)
            logChoose += std::log(static_cast<double>(n - i + 1)) - std::log(static_cast<double>(i));
        sum += std::exp(logChoose + logHalfToN);
    }
    return sum;
}

} // namespace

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

// The median lies below the k-th smallest of n values exactly when fewer
// than k of them fall below it, which happens with the binomial chance of
// fewer than k halves in n; the same above the k-th largest. The interval
// between the two misses it with twice that chance.
std::optional<Interval> Samples::MedianInterval(double confidence) const
{
    const std::size_t n = m_values.size();
    const double allowedMiss = (1 - confidence) / 2;
    std::size_t k = 0; // 1-based rank of the interval's low end; 0: none found
    double miss = 0;
    for (std::size_t rank = 1; rank <= n / 2; ++rank) {
        const double tail = binomialHalfAtMost(rank - 1, n);
        if (tail > allowedMiss)
            break;
        k = rank;
        miss = tail;
    }
    if (k == 0)
        return std::nullopt;
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    return Interval{sorted[k - 1], sorted[n - k], 1 - 2 * miss};
}
