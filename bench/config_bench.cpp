// The first load of the configuration: a generated 200-line file read into a
// fresh configuration object in expand mode (what the first Props() of a
// process does), against reading the same file with getline into a
// std::map, measured in the same run. The settings store points at an empty
// directory, as on a host that has not joined, so the five stored-setting
// variables find no file.
//
// After the Google Benchmark table it prints the library's figure, its
// baseline and the ratio.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "log.h"
#include "properties.h"
#include "setting.h"
#include "ratio_reporter.h"

namespace {

// 200 lines as the product's files have them: a header, comments, blank
// lines, settings written with ':', '=' and blanks, numbers, durations,
// flags, paths, lists and quoted texts, and a few variable references.
std::string GeneratedConfig() {
  std::string text = "# Configuration written for the load benchmark.\n";
  static const char* const kSections[] = {"pam", "nss", "zarp", "krb5", "gp", "log",
                                          "dirgent", "lrpc"};
  int n = 1;
  for (int line = 1; n < 200; ++line, ++n) {
    const std::string key = std::string(kSections[line % 8]) + ".setting" +
                            std::to_string(line) + (line % 3 ? ".enabled" : ".value");
    switch (line % 20) {
      case 0: text += "\n"; break;
      case 5: text += "# " + key + " is described in the guide\n"; break;
      case 10: text += "#" + key + ": off\n"; break;
      case 1: text += key + ": true\n"; break;
      case 2: text += key + " = " + std::to_string(line * 37) + "\n"; break;
      case 3: text += key + ": " + std::to_string(line % 9 + 1) + "m\n"; break;
      case 4: text += key + ": /var/lib/tarvolinag/" + key + ".db\n"; break;
      case 6: text += key + ": root, wheel, admins staff\n"; break;
      case 7: text += key + " \"Welcome to $HOSTNAME, line " + std::to_string(line) + "\"\n"; break;
      case 8: text += key + ": $DOMAIN\n"; break;
      case 9: text += key + ": no\n"; break;
      case 11: text += key + ":\tvalue-" + std::to_string(line) + "  \n"; break;
      case 12: text += key + ": file:/etc/tarvolinag/" + key + ".allow\n"; break;
      case 13: text += key + "=yes\n"; break;
      case 14: text += key + ": " + std::to_string(line) + "h\n"; break;
      case 15: text += key + ": first part \\\n    second part\n"; ++n; break;
      case 16: text += key + ": 'single $quoted'\n"; break;
      case 17: text += key + ": a\\,b c\\,d\n"; break;
      case 18: text += key + ": " + std::to_string(line * 1000) + "\n"; break;
      default: text += key + ": value-" + std::to_string(line) + "\n"; break;
    }
  }
  return text;
}

struct Fixture {
  std::string dir;
  std::string path;
  Fixture() {
    char tmpl[] = "/tmp/zarp_config_bench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) abort();
    dir = tmpl;
    path = dir + "/tarvolinag.conf";
    std::ofstream(path, std::ios::binary) << GeneratedConfig();
    // An empty data directory: the stored settings are all missing.
    vexa::chgDataDir(dir + "/");
    vexa::Logger::SetSystemLogSink([](int, const char*) {});
  }
  ~Fixture() {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
};

Fixture* gFixture = nullptr;

void BM_FirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    vexa::Properties* props = new vexa::Properties(false);
    props->load(gFixture->path.c_str(), true);
    benchmark::DoNotOptimize(props);
    delete props;
  }
}
BENCHMARK(BM_FirstLoad);

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Key up to the first ':', '=' or blank, value trimmed.
void BM_GetlineIntoMap(benchmark::State& state) {
  for (auto _ : state) {
    std::map<std::string, std::string> values;
    std::ifstream in(gFixture->path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const size_t sep = line.find_first_of(":= \t");
      if (sep == std::string::npos) {
        values[line];
        continue;
      }
      size_t begin = line.find_first_not_of(" \t:=", sep);
      size_t end = line.size();
      while (end > begin && begin != std::string::npos && IsBlank(line[end - 1])) --end;
      values[line.substr(0, sep)] =
          begin == std::string::npos ? std::string() : line.substr(begin, end - begin);
    }
    benchmark::DoNotOptimize(values.size());
  }
}
BENCHMARK(BM_GetlineIntoMap);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixture fixture;
  gFixture = &fixture;
  zarpbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\n");
  reporter.PrintRatio("BM_FirstLoad", "BM_GetlineIntoMap", 3.0);
  benchmark::Shutdown();
  return 0;
}
