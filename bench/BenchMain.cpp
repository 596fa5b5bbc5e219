/*
 * Runs the benchmarks, then prints how the times of chosen pairs compare. Constructors of static
 * objects fill the list behind Ratios() before main starts; the reporter gathers times by
 * benchmark name during the run, and main looks up both names of each pair afterwards.
 */
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

// Built on the first call, so registrations from other files, whose initialisation order is
// unspecified, find a constructed vector.
std::vector<RatioSpec>& Ratios() {
  static std::vector<RatioSpec> ratios;
  return ratios;
}

namespace {

// Keeps the console output and remembers each run's time per iteration; with
// --benchmark_repetitions a ratio takes the median of the repetitions, which
// a busy machine disturbs least.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
    }
  }
  double Median(const std::string& name) {
    std::vector<double>& t = times[name];
    std::sort(t.begin(), t.end());
    return t.size() % 2 == 1 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2.0;
  }
  std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const RatioSpec& r : Ratios()) {
    // A benchmark that was filtered out leaves no times, and Median would index an empty vector,
    // so this check has to come first.
    if (reporter.times.count(r.measured) == 0 || reporter.times.count(r.baseline) == 0) continue;
    const double m = reporter.Median(r.measured);
    const double b = reporter.Median(r.baseline);
    // Both times must be in the same unit. With m = 2 and b = 10 the line reads 5.00x as a
    // speed-up, 20.00 % as a share.
    const double value = r.speedup ? b / m : m / b;
    if (r.speedup)
      std::printf("RATIO %-58s %10.2fx\n", r.label.c_str(), value);
    else
      std::printf("RATIO %-58s %10.2f %%\n", r.label.c_str(), value * 100.0);
  }
  benchmark::Shutdown();
  return 0;
}
