#include "link/os/linux/wine_process.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<std::string> EnvironmentValue(std::string_view block, std::string_view name) {
  if (name.empty()) return std::nullopt;
  size_t start = 0;
  while (start < block.size()) {
    const size_t end = std::min(block.find('\0', start), block.size());
    const std::string_view entry = block.substr(start, end - start);
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        entry[name.size()] == '=') {
      return std::string(entry.substr(name.size() + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool IsWineLoader(std::string_view exe) {
  const std::string_view name = BaseName(exe);
  for (std::string_view loader : {"wine", "wine64", "wine-preloader", "wine64-preloader"}) {
    if (name == loader) return true;
  }
  return false;
}

std::string WineBesideLoader(std::string_view loader,
                             const std::function<bool(const std::string&)>& isProgram) {
  const size_t slash = loader.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  const std::string folder(loader.substr(0, slash + 1));
  const bool wide = BaseName(loader).find("64") != std::string_view::npos;
  for (const char* name : wide ? std::vector{"wine64", "wine"} : std::vector{"wine", "wine64"}) {
    const std::string candidate = folder + name;
    if (isProgram(candidate)) return candidate;
  }
  return {};
}

RegistryTarget GameRegistryTarget(const WineProcessFacts& facts, const RegistryTarget& fallback,
                                  const std::function<bool(const std::string&)>& isProgram) {
  RegistryTarget unreadable = fallback;
  unreadable.origin = RegistryTarget::Origin::GameUnreadable;
  if (facts.exe.empty()) return unreadable;
  if (!IsWineLoader(facts.exe)) return fallback;
  if (!facts.environment) return unreadable;
  RegistryTarget target;
  target.origin = RegistryTarget::Origin::Game;
  target.prefix = EnvironmentValue(*facts.environment, "WINEPREFIX").value_or("");
  if (target.prefix.empty()) {
    // Wine's own rule for a process started without WINEPREFIX: its user's ~/.wine.
    if (facts.ownerHome.empty()) return unreadable;
    target.prefix = facts.ownerHome + "/.wine";
  }
  target.wine = WineBesideLoader(facts.exe, isProgram);
  return target;
}

WineProcessFacts ReadWineProcessFacts(int32_t pid) {
  WineProcessFacts facts;
  if (pid <= 0) return facts;
  const std::string folder = "/proc/" + std::to_string(pid);
  std::string target(4096, '\0');
  const ssize_t length = readlink((folder + "/exe").c_str(), target.data(), target.size());
  if (length > 0 && static_cast<size_t>(length) < target.size()) {
    target.resize(static_cast<size_t>(length));
    facts.exe = std::move(target);
  }
  // Reading another process's environment takes the same right as reading its memory.
  std::ifstream environ(folder + "/environ", std::ios::binary);
  if (environ) {
    std::string block((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    if (!environ.bad()) facts.environment = std::move(block);
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      facts.ownerHome = found->pw_dir;
    }
  }
  return facts;
}
