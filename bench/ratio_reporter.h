// A console reporter that also remembers each benchmark's real time, so a
// benchmark program can print its figures as ratios to the baselines timed
// in the same run. With repetitions, the median of a benchmark is used.
// Colour only when the output is a terminal.
#ifndef ZARP_BENCH_RATIO_REPORTER_H_
#define ZARP_BENCH_RATIO_REPORTER_H_

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace zarpbench {

// Tabular console output, coloured only on a terminal that shows colour:
// redirected output carries no escape codes.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
  const char* term = getenv("TERM");
  const bool colour = isatty(STDOUT_FILENO) && term && *term && strcmp(term, "dumb") != 0;
  return colour ? benchmark::ConsoleReporter::OO_ColorTabular
                : benchmark::ConsoleReporter::OO_Tabular;
}

// One line before a run that prints nothing for a long while (repetitions
// that are reported only once all have run), written out at once.
inline void SayWhatRuns(const char* program, const char* what) {
  printf("%s: %s\n", program, what);
  fflush(stdout);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(ConsoleOptions()) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // One line: the figure, the baseline (real times in nanoseconds), their
  // ratio and the goal; nothing when either was not run.
  void PrintRatio(const std::string& figure, const std::string& baseline, double goal) const {
    const double a = Find(figure);
    const double b = Find(baseline);
    if (a < 0 || b <= 0) return;
    printf("%-26s %9.1f ns  / %-26s %9.1f ns  = %5.2fx  (goal <= %.1fx)\n", figure.c_str(), a,
           baseline.c_str(), b, a / b, goal);
  }

 private:
  // The time of the benchmark whose name begins with prefix: its median when
  // it was repeated, else its one run; -1 when it was not run.
  double Find(const std::string& prefix) const {
    static const std::string kMedian = "_median";
    double found = -1;
    for (const auto& t : m_times) {
      const std::string& name = t.first;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      if (name.size() >= kMedian.size() &&
          name.compare(name.size() - kMedian.size(), kMedian.size(), kMedian) == 0) {
        return t.second;
      }
      if (found < 0) found = t.second;
    }
    return found;
  }

  std::map<std::string, double> m_times;
};

}  // namespace zarpbench

#endif  // ZARP_BENCH_RATIO_REPORTER_H_
