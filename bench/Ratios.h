#pragma once

#include <string>
#include <vector>

// Ratios between two benchmarks of the same run, printed after all of them:
// a figure is only meaningful against a baseline measured on the same machine
// at the same moment.
struct RatioSpec {
  std::string label;
  std::string measured;  // benchmark name
  std::string baseline;  // benchmark name
  // "speedup": baseline / measured; "share": measured / baseline.
  bool speedup;
};

std::vector<RatioSpec>& Ratios();

struct RegisterRatio {
  RegisterRatio(const char* label, const char* measured, const char* baseline, bool speedup) {
    Ratios().push_back({label, measured, baseline, speedup});
  }
};
