#pragma once
// A distribution for the metrics: fixed upper bounds in seconds, a count per
// bucket, the sum and the count. Observed on one thread (the network
// thread), so plain numbers: observing is a short scan and two additions.
#include <cstdint>
#include <initializer_list>
#include <vector>

class Histogram {
 public:
  Histogram(std::initializer_list<double> boundsSeconds) : bounds_(boundsSeconds), counts_(bounds_.size() + 1) {}

  void Observe(double seconds) {
    size_t i = 0;
    while (i < bounds_.size() && seconds > bounds_[i]) ++i;
    ++counts_[i];
    sum_ += seconds;
    ++count_;
  }

  const std::vector<double>& Bounds() const { return bounds_; }
  // Observations in bucket i alone (the last one: above every bound).
  uint64_t BucketCount(size_t i) const { return counts_[i]; }
  double Sum() const { return sum_; }
  uint64_t Count() const { return count_; }

 private:
  std::vector<double> bounds_;
  std::vector<uint64_t> counts_;
  double sum_ = 0;
  uint64_t count_ = 0;
};
