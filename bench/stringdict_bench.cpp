// Look-ups in the current attribute-name dictionary, the two directions the
// serialised object form takes: name to index (one hash and a bucket scan)
// and index to name (a list access).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zarp/stringdict.h"

namespace {

// Every entry in turn, so that short and long names and all buckets count.
void BM_NameToIndex(benchmark::State& state) {
  const vexa::DictionaryMap& map = vexa::GetDictionaryMap();
  const std::vector<std::string> names = vexa::GetDictionaryVector();
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(names[i]);
    benchmark::DoNotOptimize(it->second);
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_NameToIndex);

// A name the dictionary lacks, the common case for attribute values.
void BM_NameToIndexMiss(benchmark::State& state) {
  const vexa::DictionaryMap& map = vexa::GetDictionaryMap();
  const std::string name = "CN=Some User,OU=People,DC=example,DC=com";
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(name) == map.end());
  }
}
BENCHMARK(BM_NameToIndexMiss);

void BM_IndexToName(benchmark::State& state) {
  const vexa::DictionaryVector& vec = vexa::GetDictionaryVector();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& name = vec[i];
    benchmark::DoNotOptimize(name.data());
    if (++i == vec.size()) i = 0;
  }
}
BENCHMARK(BM_IndexToName);

// The selector by checksum once the map is built.
void BM_SelectEarlierMap(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(&vexa::GetDictionaryMap(0x56076));
  }
}
BENCHMARK(BM_SelectEarlierMap);

}  // namespace
