#include "pages/misc/registry_rules.h"

#include <string>

namespace R = game_registry;

namespace {

// Keeps the first problem that matters (a delete that found nothing is the normal case) and
// says whether to go on: after a refused call the next may work; a registry that cannot be
// reached, or a closing program, ends the action.
bool Note(RegistryStatus& first, const RegistryStatus& next) {
  if (first.ok() && !next.ok() && next.problem != RegistryProblem::Missing) first = next;
  // Which copies were changed (the one named last in RegistryCopies wins: it says most).
  if (first.ok() && next.copies > first.copies) {
    first.copies = next.copies;
    first.detail = next.detail;
  }
  return next.ok() || next.problem == RegistryProblem::Missing ||
         next.problem == RegistryProblem::Refused;
}

}  // namespace

RegistryStatus RestoreInstallFolder(GameRegistry& registry) {
  if (RegistryStatus ready = registry.Ready(); !ready.ok()) return ready;
  std::string folder;
  if (RegistryStatus found = registry.WorkingFolder(folder); !found.ok()) return found;
  // A root folder ("D:\") already ends in its backslash.
  if (folder.empty() || folder.back() != '\\') folder.push_back('\\');
  return WriteRegistryText(registry, R::kInstallFolder, folder);
}

RegistryStatus DeleteGameKeys(GameRegistry& registry) {
  if (RegistryStatus ready = registry.Ready(); !ready.ok()) return ready;
  RegistryStatus first;
  for (const char* key : R::kGameKeys) {
    if (!Note(first, DeleteRegistryPath(registry, key))) break;
  }
  return first;
}

RegistryStatus SetAllMovies(GameRegistry& registry, bool unlocked) {
  if (RegistryStatus ready = registry.Ready(); !ready.ok()) return ready;
  RegistryStatus first;
  if (Note(first, WriteRegistryNumber(registry, R::kMovieA, unlocked ? R::kAllMoviesA : 0))) {
    Note(first, WriteRegistryNumber(registry, R::kMovieB, unlocked ? R::kAllMoviesB : 0));
  }
  return first;
}

RegistryStatus SetAllMiniGames(GameRegistry& registry, bool unlocked) {
  if (RegistryStatus ready = registry.Ready(); !ready.ok()) return ready;
  RegistryStatus first;
  for (const char* path : R::kMiniGames) {
    if (!Note(first, WriteRegistryNumber(registry, path, unlocked ? 1 : 0))) break;
  }
  return first;
}
