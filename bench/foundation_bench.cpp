// MurmurHash2 throughput and the cost of a log call that the channel's level
// filters out (the common case on every hot path).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "log.h"
#include "murmurhash.h"

namespace {

void BM_MurmurHash2(benchmark::State& state) {
  std::vector<char> key(static_cast<size_t>(state.range(0)), 'k');
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vexa::MurmurHash2(key.data(), static_cast<int>(key.size()), 0xdeadbeef));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MurmurHash2)->Arg(8)->Arg(16)->Arg(32)->Arg(4096);

void BM_LogFilteredOut(benchmark::State& state) {
  auto channel = vexa::Logger::GetLogger("bench.filtered");
  channel->setLevel(vexa::Logger::WARN);
  channel->setMemoryLevel(vexa::Logger::WARN);
  int value = 42;
  for (auto _ : state) {
    VEXA_LOG(channel, vexa::Logger::DEBUG, "value %d %s", value, "text");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LogFilteredOut);

// The same, called through log() directly: the gate at its head.
void BM_LogCallFilteredOut(benchmark::State& state) {
  auto channel = vexa::Logger::GetLogger("bench.filtered2");
  channel->setLevel(vexa::Logger::WARN);
  channel->setMemoryLevel(vexa::Logger::WARN);
  for (auto _ : state) {
    channel->log(vexa::Logger::DEBUG, __FILE__, __LINE__, __func__, "value %d", 42);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LogCallFilteredOut);

void BM_ThreadPrivateLookup(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vexa::Logger::GetThreadPrivateLogger("bench.lookup"));
  }
}
BENCHMARK(BM_ThreadPrivateLookup);

}  // namespace
