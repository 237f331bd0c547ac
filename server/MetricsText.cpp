/*
 * Builds the exposition by appending to one string. Counter, Gauge and Histo each write a family
 * head through Family and then their samples through Sample, which formats every value with
 * Number. Output order is call order, so a caller using Family directly must add its samples
 * before starting another family.
 */
#include "server/MetricsText.h"

#include <cmath>
#include <cstdio>

void MetricsText::Counter(const char* name, const char* help, double value) {
  Family(name, help, "counter");
  Sample(name, {}, value);
}

void MetricsText::Gauge(const char* name, const char* help, double value) {
  Family(name, help, "gauge");
  Sample(name, {}, value);
}

void MetricsText::Family(const char* name, const char* help, const char* type) {
  text_ += "# HELP ";
  text_ += name;
  text_ += ' ';
  text_ += help;
  text_ += "\n# TYPE ";
  text_ += name;
  text_ += ' ';
  text_ += type;
  text_ += '\n';
}

void MetricsText::Sample(const char* name, const Labels& labels, double value) {
  text_ += name;
  if (!labels.empty()) {
    text_ += '{';
    for (size_t i = 0; i < labels.size(); ++i) {
      if (i) text_ += ',';
      text_ += labels[i].first;
      text_ += "=\"";
      for (char c : labels[i].second) {
        // A raw quote or newline would end the label value or the line early, and the backslash is
        // doubled because it introduces the other escapes.
        if (c == '\\') text_ += "\\\\";
        else if (c == '"') text_ += "\\\"";
        else if (c == '\n') text_ += "\\n";
        else text_ += c;
      }
      text_ += '"';
    }
    text_ += '}';
  }
  text_ += ' ';
  Number(value);
  text_ += '\n';
}

void MetricsText::Histo(const char* name, const char* help, const Histogram& h) {
  Family(name, help, "histogram");
  const std::string base = name;
  const std::string bucket = base + "_bucket";
  uint64_t cumulative = 0;
  // Runs one past the bounds, to the bucket above them all.
  for (size_t i = 0; i <= h.Bounds().size(); ++i) {
    cumulative += h.BucketCount(i);
    std::string le = "+Inf";
    if (i < h.Bounds().size()) {
      char bound[32];
      std::snprintf(bound, sizeof bound, "%g", h.Bounds()[i]);
      le = bound;
    }
    Sample(bucket.c_str(), {{"le", le}}, double(cumulative));
  }
  Sample((base + "_sum").c_str(), {}, h.Sum());
  Sample((base + "_count").c_str(), {}, double(h.Count()));
}

void MetricsText::Number(double value) {
  char text[32];
  // Whole numbers (every counter) print without an exponent up to 2^53.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
    std::snprintf(text, sizeof text, "%.0f", value);
  else if (std::isnan(value))
    std::snprintf(text, sizeof text, "NaN");
  else
    std::snprintf(text, sizeof text, "%.9g", value);
  text_ += text;
}
