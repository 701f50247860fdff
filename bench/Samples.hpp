#pragma once

// Wall-clock samples of the benchmarks, in milliseconds, and their percentiles.
#include <algorithm>
#include <chrono>
#include <vector>

namespace dovrel::bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Per-frame durations in milliseconds.
class Samples {
public:
    void add(double ms) { values_.push_back(ms); }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    // Nearest-rank percentile, fraction in [0, 1].
    double percentile(double fraction) const {
        if (values_.empty()) {
            return 0.0;
        }
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()));
        return sorted[std::min(rank, sorted.size() - 1)];
    }
    double median() const { return percentile(0.5); }
    double max() const {
        return values_.empty() ? 0.0 : *std::max_element(values_.begin(), values_.end());
    }
    // The largest sum of this sample and the other's of the same index (render and logic: the
    // longest whole frame).
    double maxSum(const Samples& other) const {
        double longest = 0.0;
        for (std::size_t i = 0; i < std::min(size(), other.size()); ++i) {
            longest = std::max(longest, values_[i] + other.values_[i]);
        }
        return longest;
    }

private:
    std::vector<double> values_;
};

} // namespace dovrel::bench
