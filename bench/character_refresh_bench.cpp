// Cost of one character refresh and one party refresh (party and favour groups) against the
// simulated game as a separate process, through the platform's memory access: what the window
// thread spends every second on these groups. The character refresh is measured alone and with
// the values it hands to other groups (leader position, magic sword, spirit beads).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "attached_game.h"
#include "pages/character/character_group.h"
#include "pages/character/favour_group.h"
#include "pages/character/party_group.h"

namespace {

using bench_support::AttachedGame;

AttachedGame& Game() {
  static AttachedGame game;
  return game;
}

void BM_CharacterRefresh(benchmark::State& state) {
  CharacterGroup group(Game().context());
  for (auto _ : state) group.refresh();
}
BENCHMARK(BM_CharacterRefresh)->Unit(benchmark::kMicrosecond);

void BM_CharacterRefreshWithOtherGroupsValues(benchmark::State& state) {
  CharacterGroup group(Game().context());
  float sink = 0;
  group.refreshHooks().leaderPosition = [&](const LeaderPosition& p) { sink += p.xyz[0]; };
  group.refreshHooks().magicSword = [&](const MagicSwordValues& v) { sink += v.attack; };
  group.refreshHooks().spiritBeads = [&](const auto& beads) { sink += beads[0]; };
  for (auto _ : state) group.refresh();
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_CharacterRefreshWithOtherGroupsValues)->Unit(benchmark::kMicrosecond);

void BM_PartyRefresh(benchmark::State& state) {
  PartyGroup party(Game().context());
  FavourGroup favour(Game().context());
  for (auto _ : state) {
    party.refresh();
    favour.refresh();
  }
}
BENCHMARK(BM_PartyRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
