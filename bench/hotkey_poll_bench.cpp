// Cost of one hotkey poll tick: 255 key states sampled and the 94 records of the hotkey table
// scanned, with the fake keyboard (the table's own work) and with the X11 keyboard on the
// display in $DISPLAY (run it under xvfb-run), both from XInput2 raw events and from the
// XQueryKeymap fallback. Also the tick with no hotkey enabled, which must not reach the server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdlib>

#include "fake_key_source.h"
#include "link/hotkey_table_entries.h"
#include "link/hotkeys.h"
#include "link/os/linux/x11_keyboard.h"

namespace {

void Fill(HotkeyTable& table) {
  for (const HotkeyTableEntry& entry : HotkeyTableEntries()) {
    table.RegisterHotkey([](int32_t) {}, entry.key, entry.modifiers);
  }
}

void PollTicks(benchmark::State& state, KeyStateSource& keys, bool enabled) {
  HotkeyTable table{keys};
  Fill(table);
  if (!enabled) table.UnregisterHotkey(0);
  table.Poll();  // the first sample connects and starts listening
  for (auto _ : state) table.Poll();
  state.counters["records"] = static_cast<double>(table.records().size());
}

void BM_PollFakeKeys(benchmark::State& state) {
  FakeKeySource keys;
  keys.Hold({kVkMenu});  // a modifier down, no trigger: every record is looked at
  PollTicks(state, keys, true);
}
BENCHMARK(BM_PollFakeKeys);

void BM_PollNothingEnabled(benchmark::State& state) {
  FakeKeySource keys;
  PollTicks(state, keys, false);
  state.counters["samples"] = keys.samples;
}
BENCHMARK(BM_PollNothingEnabled);

void PollX11(benchmark::State& state, X11Keyboard::Listening listening) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no DISPLAY: run under xvfb-run");
    return;
  }
  X11Keyboard keys({}, listening);
  PollTicks(state, keys, true);
  state.counters["raw_events"] = keys.ListensToRawEvents();
}

void BM_PollX11RawEvents(benchmark::State& state) {
  PollX11(state, X11Keyboard::Listening::RawEvents);
}
BENCHMARK(BM_PollX11RawEvents);

void BM_PollX11QueryKeymap(benchmark::State& state) {
  PollX11(state, X11Keyboard::Listening::QueryKeymap);
}
BENCHMARK(BM_PollX11QueryKeymap);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the poll timer needs an event dispatcher
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
