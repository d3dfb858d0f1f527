// Reading the settings file for 1,000 to 40,000 keys (about 20 bytes a
// line, so 40,000 keys are some 0.8 MB): the store's constructor over a
// real file, and the parse of the same bytes in memory. Both should grow
// in a straight line with the number of keys; the complexity line of each
// says how close they come.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/settings.h"

namespace {

std::string SettingsText(long keys) {
  std::string text;
  char line[64];
  for (long i = 0; i < keys; ++i) {
    snprintf(line, sizeof line, "key%08ld\t%ld\n", i * 7919 % 1000003, i);
    text += line;
  }
  return text;
}

// The key counts both benchmarks run at, with the fitted complexity line.
void KeyCounts(benchmark::internal::Benchmark* b) {
  for (long keys : {1000, 5000, 10000, 20000, 40000}) b->Arg(keys);
  b->Complexity()->Unit(benchmark::kMillisecond);
}

void ReadSettingsFile(benchmark::State& state) {
  char path[] = "/tmp/rondix-bench-settings-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  std::string text = SettingsText(state.range(0));
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written) {
    unlink(path);
    state.SkipWithError("temporary file not written");
    return;
  }
  for (auto _ : state) {
    LuSimpleSettingsImp store{Lustring(path)};
    benchmark::DoNotOptimize(store.GetEntries().size);
  }
  unlink(path);
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadSettingsFile)->Apply(KeyCounts);

void ParseSettings(benchmark::State& state) {
  std::string text = SettingsText(state.range(0));
  for (auto _ : state) {
    Lulookup<Lustring, Lustring> entries;
    LuSimpleSettingsImp::Parse(text.data(), static_cast<unsigned>(text.size()), entries);
    benchmark::DoNotOptimize(entries.size);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseSettings)->Apply(KeyCounts);

}  // namespace
