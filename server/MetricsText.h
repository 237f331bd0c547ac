#pragma once
// Writes metrics in the Prometheus text exposition format, version 0.0.4:
// each family's HELP and TYPE lines, then its samples. Names and label names
// are the program's own constants; label values are escaped.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/Histogram.h"

class MetricsText {
 public:
  static constexpr const char* kContentType = "text/plain; version=0.0.4; charset=utf-8";
  using Labels = std::vector<std::pair<const char*, std::string>>;

  // One family of one sample.
  void Counter(const char* name, const char* help, double value);
  void Gauge(const char* name, const char* help, double value);
  // A family of labelled samples: the head, then one Sample per series.
  void Family(const char* name, const char* help, const char* type);
  void Sample(const char* name, const Labels& labels, double value);
  void Histo(const char* name, const char* help, const Histogram& h);

  const std::string& Text() const { return text_; }

 private:
  void Number(double value);

  std::string text_;
};
