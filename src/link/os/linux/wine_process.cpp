/*
 * Works out which Wine prefix and which Wine program a registry call must use for a running game.
 * ReadWineProcessFacts gathers what /proc and the user database show of the process, and
 * GameRegistryTarget turns those facts into a target: namespaces first, then prefix, then Wine
 * program, then whether the sandbox can be entered. The remaining functions work on text and
 * numbers handed to them, reaching files only through callbacks, and the registry calls use
 * several of them directly for the server's socket, the environment and the ownership check. No
 * state is kept between calls.
 */
#include "link/os/linux/wine_process.h"

#include <fcntl.h>
#include <linux/nsfs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kDeletedMark = " (deleted)";

}  // namespace

NamespacePlan CompareNamespaces(const NamespaceIds& game, const NamespaceIds& own) {
  // Zero stands for an unreadable inode, so 0 against 7 is no difference while 5 against 7 is one.
  const auto differs = [](uint64_t a, uint64_t b) { return a != 0 && b != 0 && a != b; };
  return {differs(game.user, own.user), differs(game.mount, own.mount),
          differs(game.pid, own.pid)};
}

std::string JoinRefusal(const NamespacePlan& plan, std::optional<uint32_t> userOwner,
                        uint32_t viewer) {
  // A plan in which only the PID namespace differs is no sandbox and gets no refusal here.
  if (!plan.sandbox() || viewer == 0) return {};
  // When both namespaces differ, the user namespace's owner alone decides; the privileged case
  // below is reached only with a shared user namespace.
  if (plan.user) {
    if (!userOwner) return "读不出沙盒的所有者";
    if (*userOwner != viewer) return "沙盒属于另一个用户";
    return {};
  }
  return "沙盒以特权建立（setuid 的 bubblewrap）";
}

std::string_view WithoutDeletedMark(std::string_view exe, bool* deleted) {
  // The strict comparison keeps a text that is nothing but the mark from becoming an empty path.
  const bool marked = exe.size() > kDeletedMark.size() &&
                      exe.substr(exe.size() - kDeletedMark.size()) == kDeletedMark;
  if (deleted) *deleted = marked;
  // The result is a view into the caller's text, which must outlive it.
  return marked ? exe.substr(0, exe.size() - kDeletedMark.size()) : exe;
}

std::vector<std::string> WineServerFolders(uint64_t dev, uint64_t inode, uint32_t uidInside,
                                           std::string_view tmpdir,
                                           const std::optional<std::string>& debianName) {
  // Two 64-bit numbers in hex need at most 42 bytes with the fixed parts and the NUL. Device 2051
  // and inode 4660 give "/server-803-1234".
  char server[64];
  std::snprintf(server, sizeof server, "/server-%llx-%llx", static_cast<unsigned long long>(dev),
                static_cast<unsigned long long>(inode));
  std::vector<std::string> folders;
  // The name has to be a single folder name: a slash, "." or ".." would make the path point
  // somewhere other than a folder directly under the base.
  if (debianName && !debianName->empty() && debianName->find('/') == std::string::npos &&
      *debianName != "." && *debianName != "..") {
    std::string base(tmpdir.empty() ? "/tmp" : tmpdir);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // An empty base keeps the join below from starting with two slashes.
    if (base == "/") base.clear();
    folders.push_back(base + "/" + *debianName + server);
  }
  // This form ignores TMPDIR and lies in /tmp whatever the game's environment says.
  folders.push_back("/tmp/.wine-" + std::to_string(uidInside) + server);
  return folders;
}

std::optional<uint32_t> UidInside(std::string_view uidMap, uint32_t outside) {
  std::istringstream lines{std::string(uidMap)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    unsigned long long inside = 0, first = 0, count = 0;
    if (!(fields >> inside >> first >> count)) continue;
    // Testing the lower bound first keeps the unsigned subtraction from wrapping, and comparing
    // the difference avoids overflow in first + count. With "0 100000 65536", outside uid 101000
    // becomes 1000.
    if (outside >= first && outside - first < count) {
      return static_cast<uint32_t>(inside + (outside - first));
    }
  }
  return std::nullopt;
}

std::vector<std::string> RegistryCallEnvironment(std::string_view block,
                                                 std::string_view prefix) {
  std::vector<std::string> env;
  size_t start = 0;
  while (start < block.size()) {
    // The last entry may lack its NUL; the end is then the block's end, and start moves past it to
    // finish the loop.
    const size_t end = std::min(block.find('\0', start), block.size());
    const std::string_view entry = block.substr(start, end - start);
    start = end + 1;
    // An entry without a name is no variable; a program would not see it as one either.
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    const std::string_view name = entry.substr(0, equals);
    // The inherited values are dropped because the ones appended below would otherwise be
    // duplicates, and a lookup commonly takes the first match.
    if (name == "WINEDEBUG" || name == "WINEPREFIX") continue;
    env.emplace_back(entry);
  }
  env.emplace_back("WINEDEBUG=-all");
  env.push_back("WINEPREFIX=" + std::string(prefix));
  return env;
}

bool OnlyRootCanChange(std::string_view path,
                       const std::function<std::optional<PathEntry>(const std::string&)>& stat) {
  if (path.empty() || path.front() != '/') return false;
  // Every entry from the root down: whoever may change a folder may swap what lies in it.
  std::vector<std::string> entries{"/"};
  std::string walked;
  size_t start = 1;
  // "/usr//bin/./wine" yields the entries "/", "/usr", "/usr/bin" and "/usr/bin/wine".
  while (start < path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;  // a path that climbs is no plain path
    walked += "/" + std::string(part);
    entries.push_back(walked);
  }
  for (const std::string& entry : entries) {
    const std::optional<PathEntry> info = stat(entry);
    if (!info) return false;
    // The sticky bit makes no difference: a folder with mode 1777 is refused like any other that
    // others may write to.
    if (S_ISLNK(info->mode) || info->uid != 0 || (info->mode & (S_IWGRP | S_IWOTH)) != 0) {
      return false;
    }
  }
  return true;
}

std::string ViewRoot(const RegistryTarget& target) {
  if (target.place != RegistryTarget::Place::Sandbox || target.gamePid <= 0) return {};
  return "/proc/" + std::to_string(target.gamePid) + "/root";
}

std::optional<std::string> EnvironmentValue(std::string_view block, std::string_view name) {
  if (name.empty()) return std::nullopt;
  size_t start = 0;
  while (start < block.size()) {
    const size_t end = std::min(block.find('\0', start), block.size());
    const std::string_view entry = block.substr(start, end - start);
    // The size test makes the index below valid, and the "=" test keeps a longer name with the
    // same beginning from matching. The first match wins, and "NAME=" gives an empty text, not
    // none.
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        entry[name.size()] == '=') {
      return std::string(entry.substr(name.size() + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool IsWineLoader(std::string_view exe) {
  const std::string_view name = BaseName(WithoutDeletedMark(exe));
  for (std::string_view loader : {"wine", "wine64", "wine-preloader", "wine64-preloader"}) {
    if (name == loader) return true;
  }
  return false;
}

std::string WineBesideLoader(std::string_view loader,
                             const std::function<bool(const std::string&)>& isProgram) {
  loader = WithoutDeletedMark(loader);
  const size_t slash = loader.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  const std::string folder(loader.substr(0, slash + 1));
  // Only the file name counts: "/opt/lib64/wine" is not taken as 64-bit.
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
  unreadable.prefixGuessed = true;
  // Must come before the loader test, which would take an empty path for a process that is not
  // Wine's and return the fallback unmarked.
  if (facts.exe.empty()) return unreadable;
  if (!IsWineLoader(facts.exe)) return fallback;
  if (!facts.environment) return unreadable;
  RegistryTarget target;
  target.origin = RegistryTarget::Origin::Game;
  target.gamePid = facts.pid;
  const NamespacePlan plan = CompareNamespaces(facts.namespaces, facts.ownNamespaces);
  target.place = plan.sandbox() ? RegistryTarget::Place::Sandbox : RegistryTarget::Place::Host;
  target.prefix = EnvironmentValue(*facts.environment, "WINEPREFIX").value_or("");
  if (target.prefix.empty()) {
    // Wine's own rule for a process started without WINEPREFIX: its user's ~/.wine (inside a
    // sandbox, the HOME it was given).
    std::string home = facts.ownerHome;
    // The owner's home from the user database is a path outside the sandbox, so without HOME
    // inside there is nothing to build on.
    if (plan.sandbox()) home = EnvironmentValue(*facts.environment, "HOME").value_or("");
    if (home.empty()) return unreadable;
    target.prefix = home + "/.wine";
    target.prefixGuessed = true;
  }
  // ViewRoot reads place and gamePid, so both must be set by now.
  const std::string root = ViewRoot(target);
  bool replaced = false;
  const std::string loader(WithoutDeletedMark(facts.exe, &replaced));
  // The root is added only for the check; the path stored is the one the game itself sees.
  target.wine = WineBesideLoader(
      loader, [&](const std::string& path) { return isProgram(root + path); });
  // Debian's loader is itself a program that runs Wine programs.
  if (target.wine.empty() && plan.sandbox() && !replaced &&
      BaseName(loader).find("preloader") == std::string_view::npos && isProgram(root + loader)) {
    target.wine = loader;
  }
  // A replaced loader's folder holds another build now, or none; PATH's wine is another build.
  target.wineGuessed = replaced || target.wine.empty();
  // Beside the game an empty Wine is no obstacle, since the caller then uses its own.
  if (plan.sandbox() && target.wine.empty()) {
    target.blocked = {RegistryProblem::NoWine, loader};
  }
  // Checked last so that a sandbox that cannot be entered replaces a missing Wine as the reason.
  if (const std::string refusal = JoinRefusal(plan, facts.userOwner, facts.viewer);
      !refusal.empty()) {
    target.blocked = {RegistryProblem::CannotJoin, refusal};
  }
  // Unlike prefix, this is a path as this program reaches it:
  // "/proc/42/root/home/u/.wine/system.reg" for sandboxed process 42 with prefix "/home/u/.wine".
  target.savedRegistry = root + target.prefix + "/system.reg";
  return target;
}

WineProcessFacts ReadWineProcessFacts(int32_t pid) {
  WineProcessFacts facts;
  if (pid <= 0) return facts;
  const std::string folder = "/proc/" + std::to_string(pid);
  std::string target(4096, '\0');
  const ssize_t length = readlink((folder + "/exe").c_str(), target.data(), target.size());
  // readlink cuts a long path without an error and adds no NUL, so a result that fills the buffer
  // may be incomplete and is dropped.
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
  facts.pid = pid;
  facts.viewer = static_cast<uint32_t>(geteuid());
  const auto inode = [](const std::string& path) -> uint64_t {
    struct stat ns {};
    // stat follows the link to the namespace itself, whose inode number identifies it; a failure
    // gives the 0 that CompareNamespaces ignores.
    return stat(path.c_str(), &ns) == 0 ? static_cast<uint64_t>(ns.st_ino) : 0;
  };
  facts.namespaces = {inode(folder + "/ns/user"), inode(folder + "/ns/mnt"),
                      inode(folder + "/ns/pid")};
  facts.ownNamespaces = {inode("/proc/self/ns/user"), inode("/proc/self/ns/mnt"),
                         inode("/proc/self/ns/pid")};
  if (const int user = open((folder + "/ns/user").c_str(), O_RDONLY | O_CLOEXEC); user >= 0) {
    uid_t owner = 0;
    // If the request fails the owner stays unset, which JoinRefusal turns into a refusal for a
    // non-root viewer when the user namespace differs.
    if (ioctl(user, NS_GET_OWNER_UID, &owner) == 0) facts.userOwner = owner;
    close(user);
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A zero return with found still null means the uid has no entry. The home folder's text lies
    // in buffer, so it is copied before buffer goes out of scope.
    if (getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      facts.ownerHome = found->pw_dir;
    }
  }
  return facts;
}
