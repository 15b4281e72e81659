// How fast the level reader gets through long lines: a name line and a
// number's trailing text of many megabytes, in chunks as from a file. Both
// should read at the speed of a memory scan, whatever the line's length (the
// reader takes its own copy of the bytes each time, which counts too).
#include <benchmark/benchmark.h>

#include <string>

#include "level/level_reader.h"

namespace game::bench {
namespace {

constexpr size_t kChunk = 64 * 1024;

void LongNameLine(benchmark::State& state) {
  const size_t length = static_cast<size_t>(state.range(0)) << 20;
  const std::string bytes = "0\r\n" + std::string(length, 'M') + "\r\n40\r\n380\r\n500\r\n";
  for (auto _ : state) {
    LevelFileReader reader = LevelFileReader::FromBytes(bytes, kChunk);
    benchmark::DoNotOptimize(reader.NextRecord());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(LongNameLine)->Arg(1)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);

void LongTextAfterANumber(benchmark::State& state) {
  const size_t length = static_cast<size_t>(state.range(0)) << 20;
  const std::string bytes = "0 " + std::string(length, 'M');
  for (auto _ : state)
    benchmark::DoNotOptimize(LevelFileReader::FromBytes(bytes, kChunk).LastIndex());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(LongTextAfterANumber)->Arg(1)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game::bench

BENCHMARK_MAIN();
