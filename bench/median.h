#pragma once
// The median the benchmarks quote: the machines are shared, so a middle
// figure says more than a mean.
#include <algorithm>
#include <vector>

namespace benchsupport {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace benchsupport
