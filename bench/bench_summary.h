// What a benchmark program prints after its runs: a console reporter that
// keeps the time per iteration and the counters of every repetition, and
// their medians.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// Keeps the time per iteration (ns) and the counters of every repetition.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  struct Sample {
    double ns;
    std::map<std::string, double> counters;
  };
  std::map<std::string, std::vector<Sample>> runs;
  std::map<std::string, std::vector<Sample>> medians;

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& r : reports) {
      // With --benchmark_report_aggregates_only the medians stand for the runs.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if ((r.run_type != Run::RT_Iteration && !median) || r.error_occurred) continue;
      Sample s;
      s.ns = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
      for (const auto& [name, counter] : r.counters) s.counters[name] = counter.value;
      auto& samples = (median ? medians : runs)[r.run_name.function_name + "/" + r.run_name.args];
      samples.push_back(s);
    }
  }

  // Median over the repetitions of the time, or of a counter; NaN when absent.
  double Median(const std::string& name, const char* counter = nullptr) const {
    const auto& from = runs.count(name) ? runs : medians;
    auto it = from.find(name);
    if (it == from.end()) return NAN;
    std::vector<double> v;
    for (const Sample& s : it->second) {
      if (!counter) {
        v.push_back(s.ns);
      } else if (auto c = s.counters.find(counter); c != s.counters.end()) {
        v.push_back(c->second);
      }
    }
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
};
