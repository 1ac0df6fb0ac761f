// The cost of a log line that its channel filters out, at a call site
// written the way the library writes its own, against an empty call that is
// not inlined; and lines per second into the log file, flushed every line and
// every 10 lines, against fprintf and fflush of the same lines. Each pair runs
// in the same process; the table at the end gives the library's figure, its
// baseline and the ratio.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "log.h"
#include "log_file.h"
#include "properties.h"
#include "thread.h"
#include "ratio_reporter.h"

namespace {

using vexa::Logger;

__attribute__((noinline)) void EmptyCall(int value) { asm volatile("" : : "r"(value)); }

// A source unit's channel getter, as the library's units write theirs.
const boost::shared_ptr<Logger>& benchLogger() {
  static const boost::shared_ptr<Logger>& channel = Logger::GetKeptLogger("bench.filtered");
  return channel;
}

// Argument 1 runs in the library's multithreaded mode ("threads active",
// as in a program with threads of the library's), 0 without it; each runs
// on one thread and on four at once.
void ThreadsOn(const benchmark::State& state) {
  if (state.range(0) == 1) Thread::SetThreadsActive(true);
}
void ThreadsOff(const benchmark::State&) { Thread::SetThreadsActive(false); }

void BM_EmptyCall(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) EmptyCall(++value);
}
// Each figure is the median of five runs: the file figures depend on the
// machine's other load.
#define ZARP_BENCH(fn) BENCHMARK(fn)->Repetitions(5)->ReportAggregatesOnly(true)

ZARP_BENCH(BM_EmptyCall)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->Setup(ThreadsOn)->Teardown(ThreadsOff);

// DEBUG on a channel that inherits INFO from the root.
void BM_FilteredLog(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) {
    VEXA_LOG(benchLogger(), Logger::DEBUG, "value %d", ++value);
    benchmark::ClobberMemory();
  }
}
ZARP_BENCH(BM_FilteredLog)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->Setup(ThreadsOn)->Teardown(ThreadsOff);

// ---- Lines into the log file ------------------------------------------------

std::string BenchDir() {
  static std::string dir = [] {
    char templ[] = "/tmp/zarp_log_bench_XXXXXX";
    return std::string(mkdtemp(templ) ? templ : "/tmp");
  }();
  return dir;
}

void UseLogFile(const std::string& path, int flush) {
  std::ostringstream text;
  text << "logger.destination = " << path << "\nlogger.file.flush.frequency = " << flush
       << "\nlogger.file.maxsize = 100000\n";
  vexa::Properties props;
  std::istringstream stream(text.str());
  props.load(stream, true);
}

void BM_FileLines(benchmark::State& state) {
  const int flush = static_cast<int>(state.range(0));
  const std::string path = BenchDir() + "/zarp.log";
  unlink(path.c_str());
  UseLogFile(path, flush);
  auto channel = Logger::GetLogger("bench.file");
  int value = 0;
  for (auto _ : state) channel->log(Logger::WARN, __FILE__, __LINE__, __func__, "line %d", ++value);
  UseLogFile("syslog", flush);
  unlink(path.c_str());
  state.SetItemsProcessed(state.iterations());
}
ZARP_BENCH(BM_FileLines)->Arg(1)->Arg(10);

// The same bytes: the prefix the file puts before each line, the line body,
// written with fprintf and flushed every `flush` lines.
void BM_Fprintf(benchmark::State& state) {
  const int flush = static_cast<int>(state.range(0));
  const std::string path = BenchDir() + "/plain.log";
  FILE* file = fopen(path.c_str(), "a");
  char prefix[512];
  vexa::BuildMessagePrefix(prefix, sizeof prefix, "");
  int value = 0, lines = 0;
  for (auto _ : state) {
    fprintf(file, "%sWARN  bench.file line %d\n", prefix, ++value);
    if (++lines == flush) {
      lines = 0;
      fflush(file);
    }
  }
  fclose(file);
  unlink(path.c_str());
  state.SetItemsProcessed(state.iterations());
}
ZARP_BENCH(BM_Fprintf)->Arg(1)->Arg(10);

// Remembers the median time per iteration of every benchmark (CPU time:
// with several threads, the cost on each) for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(zarpbench::ConsoleOptions()) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = Name(run.run_name);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        m_times[name] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Iteration && !m_times.count(name)) {
        m_times[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  // library / baseline, or its inverse when the figure is a rate (lines/s).
  void Ratio(const char* what, const std::string& library, const std::string& baseline,
             bool rate) const {
    auto l = m_times.find(library), b = m_times.find(baseline);
    if (l == m_times.end() || b == m_times.end()) return;
    const double ratio = rate ? b->second / l->second : l->second / b->second;
    printf("%-44s %10.2f ns %10.2f ns %8.2fx\n", what, l->second, b->second, ratio);
  }

 private:
  // "BM_x/arg/threads:n", without the repetitions.
  static std::string Name(const benchmark::BenchmarkName& name) {
    std::string text = name.function_name;
    if (!name.args.empty()) text += "/" + name.args;
    if (!name.threads.empty()) text += "/" + name.threads;
    return text;
  }

  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  // The repetitions of all benchmarks are run interleaved, so that a figure
  // and its baseline meet the same changes in the machine's load.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  zarpbench::SayWhatRuns("log_bench",
                         "five interleaved repetitions of every benchmark; the table follows "
                         "when all have run (about 20 s)");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\n%-44s %13s %13s %9s\n", "", "library", "baseline", "ratio");
  reporter.Ratio("filtered call / empty call", "BM_FilteredLog/0/threads:1",
                 "BM_EmptyCall/0/threads:1", false);
  reporter.Ratio("filtered call / empty call, threads active", "BM_FilteredLog/1/threads:1",
                 "BM_EmptyCall/1/threads:1", false);
  reporter.Ratio("the same, 4 threads at once", "BM_FilteredLog/1/threads:4",
                 "BM_EmptyCall/1/threads:4", false);
  reporter.Ratio("file lines/s, flush 1 / fprintf+fflush", "BM_FileLines/1", "BM_Fprintf/1",
                 true);
  reporter.Ratio("file lines/s, flush 10 / fprintf+fflush", "BM_FileLines/10", "BM_Fprintf/10",
                 true);
  rmdir(BenchDir().c_str());
  benchmark::Shutdown();
  return 0;
}
