#include "link/os/linux/wine_registry.h"

#include "link/os/linux/wine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr char kRoot[] = "HKLM\\";
// The game is a 32-bit program: its registry is the 32-bit view.
constexpr char kGameView[] = "/reg:32";
constexpr int kPollMs = 50;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Where the program would be found, as execvp looks for it; empty when nowhere.
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : "";
  const std::string path = Env("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find(':', start), path.size());
    std::string folder = path.substr(start, end - start);
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

// The environment of this process with Wine's diagnostics switched off (the output is read by
// the program, not by a person) and the prefix named outright.
std::vector<std::string> ChildEnvironment(const std::string& prefix) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "WINEDEBUG=", 10) != 0 &&
        std::strncmp(*entry, "WINEPREFIX=", 11) != 0) {
      env.emplace_back(*entry);
    }
  }
  env.emplace_back("WINEDEBUG=-all");
  env.emplace_back("WINEPREFIX=" + prefix);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Registry names ignore letter case (ASCII, as far as the game's names go).
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Key(std::string_view key) {
  return kRoot + std::string(key);
}

// `reg` takes "/ve" for the unnamed value and "/v NAME" for any other.
void AddValueName(std::vector<std::string>& arguments, std::string_view name) {
  if (name.empty()) {
    arguments.emplace_back("/ve");
  } else {
    arguments.emplace_back("/v");
    arguments.emplace_back(name);
  }
}

}  // namespace

namespace wine_reg_arguments {

std::vector<std::string> SetNumber(std::string_view key, std::string_view name, uint32_t value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08x", value);
  std::vector<std::string> arguments{"reg", "add", Key(key)};
  AddValueName(arguments, name);
  arguments.insert(arguments.end(), {"/t", "REG_DWORD", "/d", hex, "/f", kGameView});
  return arguments;
}

std::vector<std::string> SetText(std::string_view key, std::string_view name,
                                 std::string_view text) {
  std::vector<std::string> arguments{"reg", "add", Key(key)};
  AddValueName(arguments, name);
  arguments.insert(arguments.end(), {"/t", "REG_SZ", "/d", std::string(text), "/f", kGameView});
  return arguments;
}

std::vector<std::string> DeleteValue(std::string_view key, std::string_view name) {
  std::vector<std::string> arguments{"reg", "delete", Key(key)};
  AddValueName(arguments, name);
  arguments.insert(arguments.end(), {"/f", kGameView});
  return arguments;
}

std::vector<std::string> DeleteKey(std::string_view key) {
  return {"reg", "delete", Key(key), "/f", kGameView};
}

std::vector<std::string> QueryKey(std::string_view key) {
  return {"reg", "query", Key(key), kGameView};
}

RegistryValues ParseQueryValues(std::string_view output, std::string_view key) {
  const std::string own = Lower("HKEY_LOCAL_MACHINE\\" + std::string(key));
  RegistryValues values;
  bool inKey = false;
  size_t start = 0;
  while (start < output.size()) {
    const size_t end = std::min(output.find('\n', start), output.size());
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() != ' ') {
      inKey = Lower(std::string(line)) == own;
      continue;
    }
    if (!inKey) continue;
    // "    NAME    TYPE    DATA": fields apart by four blanks; DATA may be missing (empty text).
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const size_t nameEnd = line.find("    ");
    if (nameEnd == std::string_view::npos) continue;
    std::string name(line.substr(0, nameEnd));
    std::string_view rest = line.substr(nameEnd);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const size_t typeEnd = std::min(rest.find("    "), rest.size());
    const std::string_view type = rest.substr(0, typeEnd);
    std::string_view data = rest.substr(typeEnd);
    data.remove_prefix(std::min(data.find_first_not_of(' '), data.size()));
    if (name == "(Default)") name.clear();
    RegistryValue value;
    if (type == "REG_DWORD") {
      if (data.substr(0, 2) != "0x") continue;
      uint32_t number = 0;
      const auto [at, error] =
          std::from_chars(data.data() + 2, data.data() + data.size(), number, 16);
      if (error != std::errc() || at != data.data() + data.size()) continue;
      value = {RegistryValue::Kind::Number, number, {}};
    } else if (type == "REG_SZ" || type == "REG_EXPAND_SZ") {
      value = {RegistryValue::Kind::Text, 0, std::string(data)};
    } else {
      continue;
    }
    values.emplace_back(std::move(name), std::move(value));
  }
  return values;
}

}  // namespace wine_reg_arguments

namespace A = wine_reg_arguments;

WineRegistry::WineRegistry(std::string wine, std::chrono::milliseconds limit)
    : wine_(std::move(wine)), limit_(limit) {}

std::string WineRegistry::PrefixPath() {
  std::string prefix = Env("WINEPREFIX");
  if (!prefix.empty()) return prefix;
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* user = getpwuid(getuid())) home = user->pw_dir ? user->pw_dir : "";
  }
  return home + "/.wine";
}

std::string WineRegistry::Prefix() const {
  return target_.prefix.empty() ? PrefixPath() : target_.prefix;
}

const std::string& WineRegistry::Wine() const {
  return target_.wine.empty() ? wine_ : target_.wine;
}

RegistryTarget WineRegistry::TargetFor(int32_t gamePid) const {
  RegistryTarget fallback;
  fallback.prefix = PrefixPath();
  if (gamePid <= 0) return fallback;
  return GameRegistryTarget(ReadWineProcessFacts(gamePid), fallback,
                            [](const std::string& path) { return IsExecutableFile(path); });
}

void WineRegistry::UseTarget(const RegistryTarget& target) {
  target_ = target;
}

RegistryStatus WineRegistry::Ready() {
  if (FindProgram(Wine()).empty()) return {RegistryProblem::NoWine, Wine()};
  // A prefix that is not there would be created by the first call: minutes of work and a new
  // Windows installation the game is not in. Leave that to the user.
  const std::string prefix = Prefix();
  // A running game's prefix is in use even before its wineserver first saves the registry
  // files (a prefix made by that very start); any other must hold them.
  const bool inUse = target_.origin == RegistryTarget::Origin::Game && IsFolder(prefix);
  if (!inUse && !IsFile(prefix + "/system.reg")) return {RegistryProblem::NoPrefix, prefix};
  return {};
}

WineRegistry::Outcome WineRegistry::Run(const std::vector<std::string>& arguments,
                                        RegistryProblem failure) {
  if (cancelled_) return {{RegistryProblem::Cancelled, {}}, {}};
  const std::string wine = Wine();
  std::vector<std::string> argv_texts{wine};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = ChildEnvironment(Prefix());
  std::vector<char*> argv = Pointers(argv_texts);
  std::vector<char*> envp = Pointers(env_texts);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {{failure, std::strerror(errno)}, {}};
  // Only our end waits for nobody; the child writes as to any pipe.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling and nothing blocked, whatever this thread has.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, wine.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return {{RegistryProblem::NoWine, std::strerror(spawned)}, {}};
  }

  // Wine's own helpers (its server, its services) may inherit the pipe and outlive the call, so
  // the end of the call is the child's exit, not the end of the output.
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  const auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      outcome.output.append(buffer, n);
  };
  int wait_status = 0;
  for (;;) {
    pollfd readable{out[0], POLLIN, 0};
    poll(&readable, 1, kPollMs);
    drain();
    const pid_t ended = waitpid(pid, &wait_status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
    const bool late = std::chrono::steady_clock::now() >= deadline;
    if (late || cancelled_) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
      }
      close(out[0]);
      outcome.status = {late ? RegistryProblem::TimedOut : RegistryProblem::Cancelled, {}};
      return outcome;
    }
  }
  drain();
  close(out[0]);
  if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) {
    const int code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    outcome.status = {failure, "exit " + std::to_string(code)};
  }
  return outcome;
}

RegistryStatus WineRegistry::SetNumber(std::string_view key, std::string_view name,
                                       uint32_t value) {
  return Run(A::SetNumber(key, name, value), RegistryProblem::Refused).status;
}

RegistryStatus WineRegistry::SetText(std::string_view key, std::string_view name,
                                     std::string_view text) {
  return Run(A::SetText(key, name, text), RegistryProblem::Refused).status;
}

RegistryStatus WineRegistry::DeleteValue(std::string_view key, std::string_view name) {
  return Run(A::DeleteValue(key, name), RegistryProblem::Missing).status;
}

RegistryStatus WineRegistry::DeleteKey(std::string_view key) {
  // Wine's `reg delete` takes a key's subkeys with it; the registry itself keeps a key that has
  // subkeys. Look first: the listing names each subkey by its full path on a line of its own
  // (and the key itself too, but only when it has values).
  const Outcome listing = Run(A::QueryKey(key), RegistryProblem::Missing);
  if (!listing.status.ok()) return listing.status;
  const std::string subkey_prefix = Lower("HKEY_LOCAL_MACHINE\\" + std::string(key) + "\\");
  size_t start = 0;
  while (start < listing.output.size()) {
    const size_t end = std::min(listing.output.find('\n', start), listing.output.size());
    const std::string line = Lower(listing.output.substr(start, end - start));
    if (line.compare(0, subkey_prefix.size(), subkey_prefix) == 0) {
      return {RegistryProblem::Missing, "subkeys"};
    }
    start = end + 1;
  }
  return Run(A::DeleteKey(key), RegistryProblem::Refused).status;
}

RegistryStatus WineRegistry::WorkingFolder(std::string& folder) {
  std::string cwd(256, '\0');
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE || cwd.size() > (1u << 20)) {
      return {RegistryProblem::NoWorkingFolder, std::strerror(errno)};
    }
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  Outcome translated = Run({"winepath.exe", "-w", cwd}, RegistryProblem::NoWorkingFolder);
  if (!translated.status.ok()) return translated.status;
  std::string& text = translated.output;
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  if (text.empty()) return {RegistryProblem::NoWorkingFolder, cwd};
  folder = std::move(text);
  return {};
}

RegistryStatus WineRegistry::ListValues(std::string_view key, RegistryValues& values) {
  values.clear();
  const Outcome listing = Run(A::QueryKey(key), RegistryProblem::Missing);
  // No such key: nothing to list.
  if (listing.status.problem == RegistryProblem::Missing) return {};
  if (!listing.status.ok()) return listing.status;
  values = A::ParseQueryValues(listing.output, key);
  return {};
}

RegistryStatus WineRegistry::Query(std::string_view key, std::string_view name,
                                   RegistryValue& value) {
  RegistryValues values;
  if (RegistryStatus listed = ListValues(key, values); !listed.ok()) return listed;
  value = {};
  for (auto& [each, found] : values) {
    if (Lower(each) == Lower(std::string(name))) value = std::move(found);
  }
  return {};
}
