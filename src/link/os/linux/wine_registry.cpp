#include "link/os/linux/wine_registry.h"

#include "link/os/linux/wine_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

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

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return text;
}

// What the game's view of a path is from here: `root` is "" or "/proc/PID/root".
std::optional<PathEntry> EntryAt(const std::string& root, const std::string& path) {
  struct stat info {};
  // The root of a sandbox is reached through /proc/PID/root, itself a link: follow that one.
  const std::string seen = path == "/" ? root + "/" : root + path;
  if (lstat(seen.c_str(), &info) != 0) return std::nullopt;
  return PathEntry{static_cast<uint32_t>(info.st_uid), static_cast<uint32_t>(info.st_mode)};
}

bool OnlyRootCanChangeAt(const std::string& root, const std::string& path) {
  return OnlyRootCanChange(path, [&](const std::string& entry) { return EntryAt(root, entry); });
}

// A line Wine itself (not `reg`) wrote: its loader's complaints and its client's errors.
std::string WineComplaint(const std::string& errors) {
  size_t start = 0;
  while (start < errors.size()) {
    const size_t end = std::min(errors.find('\n', start), errors.size());
    std::string line = errors.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    for (const char* lead : {"wine: ", "wine client error", "wineserver: ", "err:"}) {
      if (line.rfind(lead, 0) == 0) return line;
    }
  }
  return {};
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The forked child that becomes the call may use only calls that are safe after a fork in a
// program with threads: no allocation, no locks. Its complaints are fixed texts and a number.
void Say(const char* text, int number) {
  char digits[16];
  int n = 0;
  unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 15);
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  char number_text[16];
  for (int i = 0; i < n; ++i) number_text[i] = digits[n - 1 - i];
  ignored = write(STDERR_FILENO, number_text, static_cast<size_t>(n));
  ignored = write(STDERR_FILENO, "\n", 1);
  (void)ignored;
}

// The exit code of a child that could not enter the game's namespaces or drop root.
constexpr int kCannotJoin = 125;
constexpr int kCannotStart = 127;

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
  RegistryTarget target =
      GameRegistryTarget(ReadWineProcessFacts(gamePid), fallback,
                         [](const std::string& path) { return IsExecutableFile(path); });
  if (geteuid() != 0 || target.origin != RegistryTarget::Origin::Game || !target.blocked.ok()) {
    return target;
  }
  // Run as root (sudo, to get past Yama): the game's Wine usually lies in its owner's folders,
  // and a program there is the owner's to change. Only a program no one but root can change is
  // run; beside the game that may be the system's Wine, with the game's prefix.
  const std::string root = ViewRoot(target);
  if (!target.wine.empty() && OnlyRootCanChangeAt(root, target.wine)) return target;
  if (target.place == RegistryTarget::Place::Sandbox) {
    target.blocked = {RegistryProblem::UnsafeWine, target.wine};
    return target;
  }
  const std::string found = FindProgram("wine");
  char* resolved = found.empty() ? nullptr : realpath(found.c_str(), nullptr);
  const std::string system = resolved ? resolved : "";
  std::free(resolved);
  if (!system.empty() && OnlyRootCanChangeAt("", system)) {
    target.wine = system;
    target.wineGuessed = true;
  } else {
    target.blocked = {RegistryProblem::UnsafeWine, target.wine.empty() ? found : target.wine};
  }
  return target;
}

void WineRegistry::UseTarget(const RegistryTarget& target) {
  target_ = target;
  wineWorks_ = false;
  gameEnvironment_.reset();
  ownerUid_ = ownerGid_ = 0;
  if (!ForGame() || target_.gamePid <= 0) return;
  const std::string folder = "/proc/" + std::to_string(target_.gamePid);
  gameEnvironment_ = ReadFile(folder + "/environ");
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) {
    ownerUid_ = info.st_uid;
    ownerGid_ = info.st_gid;
  }
}

bool WineRegistry::ServerReachable() const {
  const std::string root = ViewRoot(target_);
  const std::string prefix = Prefix();
  struct stat folder {};
  if (stat((root + prefix).c_str(), &folder) != 0) return false;
  std::optional<std::string> name = ReadFile(root + prefix + "/wineserver");
  if (name) {
    while (!name->empty() && std::isspace(static_cast<unsigned char>(name->back()))) {
      name->pop_back();
    }
  }
  const std::string environment = gameEnvironment_.value_or("");
  const std::string tmpdir = EnvironmentValue(environment, "TMPDIR").value_or("");
  uint32_t uid = ownerUid_;
  if (!root.empty()) {
    const std::optional<std::string> map =
        ReadFile("/proc/" + std::to_string(target_.gamePid) + "/uid_map");
    if (map) uid = UidInside(*map, ownerUid_).value_or(ownerUid_);
  }
  for (const std::string& server :
       WineServerFolders(static_cast<uint64_t>(folder.st_dev), static_cast<uint64_t>(folder.st_ino),
                         uid, tmpdir, name)) {
    // Through the folder's descriptor: a socket's path may hold no more than 107 bytes.
    const int dir = open((root + server).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/socket", dir);
    // Without waiting: a server whose queue of new clients is full is there all the same.
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool answered =
        client >= 0 &&
        (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
         errno == EAGAIN);
    if (client >= 0) close(client);
    close(dir);
    if (answered) return true;
  }
  return false;
}

RegistryStatus WineRegistry::Ready() {
  if (ForGame() && !target_.blocked.ok()) return target_.blocked;
  const std::string root = ViewRoot(target_);
  if (root.empty() ? FindProgram(Wine()).empty() : !IsExecutableFile(root + Wine())) {
    return {RegistryProblem::NoWine, Wine()};
  }
  // A prefix that is not there would be created by the first call: minutes of work and a new
  // Windows installation the game is not in. Leave that to the user.
  const std::string prefix = Prefix();
  // A running game's prefix is in use even before its wineserver first saves the registry
  // files (a prefix made by that very start); any other must hold them.
  const bool inUse = ForGame() && IsFolder(root + prefix);
  if (!inUse && !IsFile(root + prefix + "/system.reg")) return {RegistryProblem::NoPrefix, prefix};
  if (ForGame() && target_.gamePid > 0 && !ServerReachable()) {
    return {RegistryProblem::NoServer, prefix};
  }
  return {};
}

WineRegistry::Exit WineRegistry::Start(const std::vector<std::string>& arguments) {
  Exit exit;
  if (cancelled_) {
    exit.status = {RegistryProblem::Cancelled, {}};
    return exit;
  }
  const bool forGame = ForGame() && target_.gamePid > 0;
  if (forGame && !target_.blocked.ok()) {
    exit.status = target_.blocked;
    return exit;
  }
  // Before every call for a running game: a call that cannot reach its server would start one.
  if (forGame && !ServerReachable()) {
    exit.status = {RegistryProblem::NoServer, Prefix()};
    return exit;
  }
  const bool sandbox = forGame && target_.place == RegistryTarget::Place::Sandbox;
  // In a sandbox the program is the game's, by its path inside; beside the game, as PATH finds it.
  const std::string program = sandbox ? Wine() : FindProgram(Wine());
  if (program.empty()) {
    exit.status = {RegistryProblem::NoWine, Wine()};
    return exit;
  }
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = forGame && gameEnvironment_
                                           ? RegistryCallEnvironment(*gameEnvironment_, Prefix())
                                           : ChildEnvironment(Prefix());
  std::vector<char*> argv = Pointers(argv_texts);
  std::vector<char*> envp = Pointers(env_texts);

  // Everything the child needs is made before the fork.
  const bool dropRoot = forGame && geteuid() == 0 && ownerUid_ != 0;
  int user = -1, mount = -1, pidns = -1;
  const auto closeNamespaces = [&] {
    for (int fd : {user, mount, pidns}) {
      if (fd >= 0) close(fd);
    }
  };
  if (sandbox) {
    const WineProcessFacts facts = ReadWineProcessFacts(target_.gamePid);
    const NamespacePlan plan = CompareNamespaces(facts.namespaces, facts.ownNamespaces);
    const std::string ns = "/proc/" + std::to_string(target_.gamePid) + "/ns/";
    if (plan.user) user = open((ns + "user").c_str(), O_RDONLY | O_CLOEXEC);
    if (plan.mount) mount = open((ns + "mnt").c_str(), O_RDONLY | O_CLOEXEC);
    if (plan.pid) pidns = open((ns + "pid").c_str(), O_RDONLY | O_CLOEXEC);
    if ((plan.user && user < 0) || (plan.mount && mount < 0) || (plan.pid && pidns < 0)) {
      closeNamespaces();
      exit.status = {RegistryProblem::CannotJoin, "cannot open the game's namespaces"};
      return exit;
    }
  }
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    closeNamespaces();
    exit.status = {RegistryProblem::WineFailed, std::strerror(errno)};
    return exit;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    closeNamespaces();
    exit.status = {RegistryProblem::WineFailed, std::strerror(errno)};
    return exit;
  }
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const uid_t uid = ownerUid_;
  const gid_t gid = ownerGid_;

  const pid_t pid = fork();
  if (pid == 0) {
    // The child: default signal handling, nothing blocked, whatever this thread has.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGCHLD, SIG_DFL);
    if (null >= 0) dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    const auto drop = [&] {
      if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
        Say("cannot run as the game's owner, errno ", errno);
        _exit(kCannotJoin);
      }
    };
    // Root enters a sandbox that kept its user namespace before giving up its rights; anyone
    // else enters as the game's owner, who owns the sandbox's user namespace.
    if (dropRoot && user >= 0) drop();
    if (user >= 0 && setns(user, CLONE_NEWUSER) != 0) {
      Say("cannot enter the sandbox's user namespace, errno ", errno);
      _exit(kCannotJoin);
    }
    if (mount >= 0 && setns(mount, CLONE_NEWNS) != 0) {
      Say("cannot enter the sandbox's mount namespace, errno ", errno);
      _exit(kCannotJoin);
    }
    if (pidns >= 0 && setns(pidns, CLONE_NEWPID) != 0) {
      Say("cannot enter the sandbox's PID namespace, errno ", errno);
      _exit(kCannotJoin);
    }
    if (dropRoot && user < 0) drop();
    if (mount >= 0 && chdir("/") != 0) _exit(kCannotJoin);
    if (pidns >= 0) {
      // Only a child is born into the PID namespace joined; this process waits for it and
      // passes its end on, and the child dies with this one when the call is stopped.
      const pid_t inner = fork();
      if (inner < 0) _exit(kCannotJoin);
      if (inner > 0) {
        int status = 0;
        while (waitpid(inner, &status, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      }
      prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
    execve(argv[0], argv.data(), envp.data());
    Say("cannot start Wine, errno ", errno);
    _exit(kCannotStart);
  }
  closeNamespaces();
  if (null >= 0) close(null);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    exit.status = {RegistryProblem::WineFailed, std::strerror(errno)};
    return exit;
  }
  // Only our ends wait for nobody; the child writes as to any pipe.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);

  // Wine's own helpers (its server, its services) may inherit the pipes and outlive the call,
  // so the end of the call is the child's exit, not the end of the output.
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  const auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) exit.output.append(buffer, n);
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
      // What Wine says about itself is a line or two; more is noise.
      if (exit.errors.size() < 65536) exit.errors.append(buffer, n);
    }
  };
  int wait_status = 0;
  for (;;) {
    pollfd readable[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    poll(readable, 2, kPollMs);
    drain();
    const pid_t ended = waitpid(pid, &wait_status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      // No child to wait for (SIGCHLD ignored by whoever started us): its end is unknown.
      close(out[0]);
      close(err[0]);
      exit.status = {RegistryProblem::WineFailed, std::strerror(errno)};
      return exit;
    }
    const bool late = std::chrono::steady_clock::now() >= deadline;
    if (late || cancelled_) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
      }
      close(out[0]);
      close(err[0]);
      exit.status = {late ? RegistryProblem::TimedOut : RegistryProblem::Cancelled, {}};
      return exit;
    }
  }
  drain();
  close(out[0]);
  close(err[0]);
  exit.code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return exit;
}

WineRegistry::Outcome WineRegistry::Run(const std::vector<std::string>& arguments,
                                        RegistryProblem failure) {
  Exit exit = Start(arguments);
  Outcome outcome{exit.status, std::move(exit.output)};
  if (!exit.status.ok()) return outcome;
  if (exit.code == 0) {
    wineWorks_ = true;
    return outcome;
  }
  if (exit.code == kCannotJoin) {
    outcome.status = {RegistryProblem::CannotJoin, FirstLine(exit.errors)};
    return outcome;
  }
  if (exit.code == kCannotStart) {
    outcome.status = {RegistryProblem::NoWine, FirstLine(exit.errors)};
    return outcome;
  }
  // `reg` says "not found" and "refused" with the same exit code as Wine failing to start at
  // all (a Wine that cannot run outside its runtime, a client and server of other versions).
  // A query that must succeed tells, run again whenever Wine complained: some of its complaints
  // are only warnings (a working folder it cannot open), others mean it never ran.
  const std::string complaint = WineComplaint(exit.errors);
  if (!wineWorks_ || !complaint.empty()) {
    const Exit probe = Start(wine_reg_arguments::QueryKey("SOFTWARE"));
    if (!probe.status.ok()) {
      outcome.status = probe.status;
      return outcome;
    }
    if (probe.code != 0) {
      std::string said = !complaint.empty() ? complaint : FirstLine(probe.errors);
      if (said.empty()) said = "exit " + std::to_string(probe.code);
      outcome.status = {RegistryProblem::WineFailed, std::move(said)};
      return outcome;
    }
    wineWorks_ = true;
  }
  outcome.status = {failure, "exit " + std::to_string(exit.code)};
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
