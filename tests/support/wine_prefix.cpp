#include "wine_prefix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "child_process.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Making a prefix on a busy machine has been seen to take over a minute.
constexpr auto kTemplateLimit = 300s;

struct Run {
  int exitCode = -1;
  std::string output;
};

std::vector<std::string> PrefixEnvironment(const std::string& prefix) {
  return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
}

// Runs the program and collects its standard output until it exits. Wine's own helpers may
// inherit the pipe and outlive the program, so the end is the program's exit, not the end of
// the output.
Run RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::chrono::seconds limit) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  SpawnRequest request;
  request.argv = argv;
  request.set_env = env;
  request.unset_env = {"DISPLAY"};
  request.stdout_fd = out[1];
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  request.stdin_fd = null;
  request.stderr_fd = null;
  Run run;
  try {
    ChildProcess child(request);
    close(out[1]);
    out[1] = -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<int> status;
    const auto drain = [&] {
      char buffer[4096];
      for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    };
    while (!(status = child.WaitForExit(0ms)) && std::chrono::steady_clock::now() < deadline) {
      pollfd readable{out[0], POLLIN, 0};
      poll(&readable, 1, 50);
      drain();
    }
    drain();
    if (!status) child.Stop();
    if (status && WIFEXITED(*status)) run.exitCode = WEXITSTATUS(*status);
  } catch (const std::exception&) {
    run.exitCode = -1;
  }
  if (out[1] >= 0) close(out[1]);
  close(out[0]);
  if (null >= 0) close(null);
  return run;
}

std::string TemplatePath() {
  return WINE_PREFIX_TEMPLATE;
}

// Whether Wine finished making the prefix: its registry and the core of its system folder.
bool Whole(const fs::path& prefix) {
  return fs::exists(prefix / "system.reg") &&
         fs::exists(prefix / "drive_c" / "windows" / "system32" / "kernel32.dll");
}

// Makes a prefix in `prefix`, waiting for Wine's server to write the registry files and end.
int MakePrefix(const std::string& prefix) {
  const std::vector<std::string> env = PrefixEnvironment(prefix);
  const Run made =
      RunProgram({"wine", "reg", "query", "HKLM\\Software\\Wine"}, env, kTemplateLimit);
  RunProgram({"wineserver", "-w"}, env, 60s);
  return made.exitCode;
}

// Makes the template beside its final place and moves it there in one step, so that test
// processes running side by side never see half a template. Wine has been seen, rarely, to
// leave a new prefix without its system DLLs (a program started there then fails with "could
// not load kernel32.dll"): such a prefix is made again, once.
std::optional<std::string> MakeTemplate() {
  const fs::path final_path = TemplatePath();
  if (Whole(final_path)) return std::nullopt;
  std::error_code error;
  fs::create_directories(final_path.parent_path(), error);
  std::string scratch = final_path.string() + ".XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr)
    return "cannot make a folder beside " + final_path.string();
  const std::string prefix = scratch + "/prefix";
  int exitCode = MakePrefix(prefix);
  if (!Whole(prefix)) {
    RunProgram({"wineserver", "-k"}, PrefixEnvironment(prefix), 30s);
    fs::remove_all(prefix, error);
    exitCode = MakePrefix(prefix);
  }
  std::optional<std::string> problem;
  if (!Whole(prefix)) {
    problem = "wine could not make a prefix (exit code " + std::to_string(exitCode) + ")";
  } else {
    fs::rename(prefix, final_path, error);  // fails harmlessly when another process was first
  }
  fs::remove_all(scratch, error);
  if (!problem && !Whole(final_path)) problem = "the prefix template is missing";
  return problem;
}

}  // namespace

std::optional<std::string> WinePrefix::Unavailable() {
  static const std::optional<std::string> answer = []() -> std::optional<std::string> {
    if (!ProgramOnPath("wine")) return "wine is not installed";
    if (!ProgramOnPath("wineserver")) return "wineserver is not installed";
    return MakeTemplate();
  }();
  return answer;
}

WinePrefix::WinePrefix() {
  if (const auto problem = Unavailable()) throw std::runtime_error(*problem);
  root_ = (fs::temp_directory_path() / "vantaru-wine-XXXXXX").string();
  if (mkdtemp(root_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = root_ + "/prefix";
  fs::copy(TemplatePath(), path_,
           fs::copy_options::recursive | fs::copy_options::create_hard_links |
               fs::copy_options::copy_symlinks);
  // Wine rewrites its registry files: those are the prefix's own.
  for (const char* file : {"system.reg", "user.reg", "userdef.reg"}) {
    const fs::path copy = fs::path(path_) / file;
    if (!fs::exists(copy)) continue;
    fs::remove(copy);
    fs::copy_file(fs::path(TemplatePath()) / file, copy);
  }
}

WinePrefix::~WinePrefix() {
  RunProgram({"wineserver", "-k"}, Environment(), 30s);
  std::error_code error;
  fs::remove_all(root_, error);
}

std::vector<std::string> WinePrefix::Environment() const {
  return PrefixEnvironment(path_);
}

WinePrefix::Result WinePrefix::Wine(const std::vector<std::string>& arguments,
                                    std::chrono::seconds limit) const {
  std::vector<std::string> argv{"wine"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const Run run = RunProgram(argv, Environment(), limit);
  return {run.exitCode, run.output};
}

bool WinePrefix::QueryValue(const std::string& key, const std::string& name, std::string* type,
                            std::string* data, const std::string& view) const {
  std::vector<std::string> arguments{"reg", "query", key, "/v", name};
  if (!view.empty()) arguments.push_back(view);
  const Result result = Wine(arguments);
  if (result.exitCode != 0) return false;
  // "    NAME    TYPE    DATA" with four blanks between the columns; DATA runs to the line end.
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string lead = "    " + name + "    ";
    if (line.compare(0, lead.size(), lead) != 0) continue;
    const std::string rest = line.substr(lead.size());
    const size_t gap = rest.find("    ");
    *type = rest.substr(0, gap);
    *data = gap == std::string::npos ? "" : rest.substr(gap + 4);
    return true;
  }
  return false;
}

}  // namespace test_support
