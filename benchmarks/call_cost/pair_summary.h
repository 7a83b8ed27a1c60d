// A console reporter that, after the usual table, prints each pair's ratio: every benchmark
// named "<pair>/library" against its "<pair>/<baseline>" partner, by mean real time per call.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace call_cost {

class PairSummary : public benchmark::ConsoleReporter {
 public:
  explicit PairSummary(std::string baseline) : baseline_(std::move(baseline)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      Pair& pair = pairs_[name.substr(0, slash)];
      const double ns = run.GetAdjustedRealTime();
      if (name.substr(slash + 1) == "library") {
        pair.library = ns;
      } else if (name.substr(slash + 1) == baseline_) {
        pair.baseline = ns;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-34s %12s %12s %8s\n", "pair", "library ns", (baseline_ + " ns").c_str(),
                "ratio");
    for (const auto& [name, pair] : pairs_) {
      if (pair.library <= 0.0 || pair.baseline <= 0.0) continue;
      std::printf("%-34s %12.2f %12.2f %8.2f\n", name.c_str(), pair.library, pair.baseline,
                  pair.library / pair.baseline);
    }
  }

 private:
  struct Pair {
    double library = 0.0;
    double baseline = 0.0;
  };
  std::string baseline_;
  std::map<std::string, Pair> pairs_;
};

// Runs the registered benchmarks with the pair summary; the usual command line applies.
inline int run_with_pair_summary(int argc, char** argv, const char* baseline) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PairSummary reporter(baseline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace call_cost
