#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

std::vector<RatioSpec>& Ratios() {
  static std::vector<RatioSpec> ratios;
  return ratios;
}

namespace {

// Keeps the console output and remembers each run's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const RatioSpec& r : Ratios()) {
    const auto m = reporter.times.find(r.measured);
    const auto b = reporter.times.find(r.baseline);
    if (m == reporter.times.end() || b == reporter.times.end()) continue;
    const double value = r.speedup ? b->second / m->second : m->second / b->second;
    if (r.speedup)
      std::printf("RATIO %-58s %10.2fx\n", r.label.c_str(), value);
    else
      std::printf("RATIO %-58s %10.2f %%\n", r.label.c_str(), value * 100.0);
  }
  benchmark::Shutdown();
  return 0;
}
