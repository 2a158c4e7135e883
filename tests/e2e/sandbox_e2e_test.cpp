// Games in bubblewrap sandboxes, as Bottles (Flatpak), Steam's container and Lutris run them,
// with the editor outside, both as an unprivileged player. The Windows simulated game runs under
// wine64 inside `bwrap --unshare-user`, with a private /tmp or not, its own PID namespace or not,
// and its prefix bound where only the sandbox sees it or at the same path as outside. The editor
// attaches, a typed 精 lands, and a registry switch must reach the running game's wineserver
// (read back by a `reg query` inside the sandbox), never start a second wineserver, and be in
// the prefix's system.reg once the status line says so.
//
// Run as root, each case prepares a prefix and a home folder for `nobody` and runs itself again
// as that user (setpriv); run as anyone else it is the player.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "editor_ui.h"
#include "eventually.h"
#include "foreign_memory.h"
#include "namespace_pids.h"
#include "wine_prefix.h"
#include "x_display_probe.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::kGameTitle;
using test_support::kAttachedStatus;
using test_support::ChildProcess;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::SpawnRequest;
using test_support::WinePrefix;
using test_support::XDisplayProbe;
using test_support::XvfbServer;

constexpr char kBasics[] = "人物基本属性";
constexpr char kGroup[] = "注册表恢复删除";
constexpr std::uint32_t kJingCurrent = 0xC04618 + 0x154;  // member 1's current 精
// Debian's loader: the sandbox starts it by its path.
constexpr char kLoader[] = "/usr/lib/wine/wine64";
// Handed from the root side to the player side.
constexpr char kPrefixVariable[] = "VANTARU_SANDBOX_PREFIX";
constexpr char kPlayer[] = "nobody";
constexpr char kPlayerGroup[] = "nogroup";
// Where the sandbox binds the prefix when only it may see it.
constexpr char kInsidePrefix[] = "/mnt/pfx";

struct SandboxCase {
  const char* name;
  bool privateTmp;
  bool privatePid;
  bool prefixInsideOnly;
  // First with the game's wineserver out of reach: the switch must be refused, nothing written.
  bool unreachableFirst;
};

std::optional<int> RunQuietly(const std::vector<std::string>& argv, std::chrono::seconds limit) {
  SpawnRequest request;
  request.argv = argv;
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  request.stdout_fd = request.stderr_fd = null;
  try {
    ChildProcess child(request);
    if (null >= 0) close(null);
    const std::optional<int> status = child.WaitForExit(limit);
    if (!status || !WIFEXITED(*status)) return std::nullopt;
    return WEXITSTATUS(*status);
  } catch (const std::exception&) {
    if (null >= 0) close(null);
    return std::nullopt;
  }
}

std::vector<std::string> AsPlayer(std::vector<std::string> argv) {
  std::vector<std::string> full = {"setpriv", std::string("--reuid=") + kPlayer,
                                   std::string("--regid=") + kPlayerGroup, "--clear-groups"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

// Why the player side cannot run here, asked as root; none when it can.
std::optional<std::string> Unavailable() {
  if (!XvfbServer::Installed()) return "Xvfb is not installed";
  if (const auto reason = EditorUi::Unavailable()) return reason;
  for (const char* tool : {"bwrap", "setpriv", "nsenter"}) {
    if (!test_support::ProgramOnPath(tool)) return std::string(tool) + " is not installed";
  }
  if (access(kLoader, X_OK) != 0) return std::string("Wine's loader ") + kLoader + " is missing";
  if (std::string(WINE_SIM_PATH).empty() || !fs::exists(WINE_SIM_PATH)) {
    return "the Windows simulated game is not built (no mingw-w64 cross compiler)";
  }
  if (const auto reason = WinePrefix::Unavailable()) return reason;
  return std::nullopt;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

// Root's side: a prefix and a home folder that the player owns, then the case run again as
// the player. The prefix is a copy of the template (its files shared, root's and read-only);
// its folders and registry files become the player's, as Wine wants its prefix to be its
// user's.
void RunAsPlayer() {
  if (const auto reason = Unavailable()) GTEST_SKIP() << *reason;
  if (RunQuietly(AsPlayer({"bwrap", "--unshare-user", "--dev-bind", "/", "/", "true"}), 30s) !=
      0) {
    GTEST_SKIP() << "this machine forbids unprivileged user namespaces (bwrap --unshare-user "
                    "fails for an unprivileged user)";
  }
  WinePrefix prefix;
  std::string home = (fs::temp_directory_path() / "vantaru-player-XXXXXX").string();
  ASSERT_NE(mkdtemp(home.data()), nullptr);
  const auto own = [](const fs::path& path) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
  };
  own(home);
  own(fs::path(prefix.path()).parent_path());
  own(prefix.path());
  fs::remove(fs::path(prefix.path()) / "wineserver");  // root's server's folder, not the player's
  for (const auto& entry : fs::recursive_directory_iterator(prefix.path())) {
    if (entry.is_directory() && !entry.is_symlink()) own(entry.path());
  }
  for (const char* file : {"system.reg", "user.reg", "userdef.reg"}) {
    if (fs::exists(fs::path(prefix.path()) / file)) own(fs::path(prefix.path()) / file);
  }
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  SpawnRequest request;
  request.argv = AsPlayer({"env", "-i", "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home,
                           "LANG=C.UTF-8", std::string(kPrefixVariable) + "=" + prefix.path(),
                           self,
                           std::string("--gtest_filter=") + test->test_suite_name() + "." +
                               test->name()});
  ChildProcess player(request);
  const std::optional<int> status = player.WaitForExit(540s);
  std::error_code error;
  fs::remove_all(home, error);
  ASSERT_TRUE(status.has_value()) << "the player's run did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the player's run failed";
}

// The player's side.
class SandboxRun {
 public:
  SandboxRun(const SandboxCase& c, std::string prefix)
      : case_(c),
        prefix_(std::move(prefix)),
        inside_(c.prefixInsideOnly ? kInsidePrefix : prefix_) {}

  const std::string& inside() const { return inside_; }

  // Starts the game in its sandbox; returns the pid, this side, of the process that holds its
  // memory.
  long StartGame(const XvfbServer& xvfb) {
    SpawnRequest request;
    request.argv = {"bwrap", "--unshare-user", "--die-with-parent", "--dev-bind", "/", "/"};
    if (case_.privatePid) request.argv.insert(request.argv.end(), {"--unshare-pid", "--proc", "/proc"});
    if (case_.privateTmp) {
      // The X server's socket stays reachable, as every sandbox that shows a window keeps it.
      request.argv.insert(request.argv.end(), {"--tmpfs", "/tmp", "--bind", "/tmp/.X11-unix",
                                               "/tmp/.X11-unix"});
      // The game's own folder, as every sandbox binds the folder it runs the game from: the
      // build tree may lie under /tmp.
      const std::string folder = fs::path(WINE_SIM_PATH).parent_path().string();
      request.argv.insert(request.argv.end(), {"--ro-bind", folder, folder});
    }
    if (case_.prefixInsideOnly) {
      request.argv.insert(request.argv.end(), {"--tmpfs", "/mnt", "--bind", prefix_, inside_});
    } else {
      request.argv.insert(request.argv.end(), {"--bind", prefix_, inside_});
    }
    request.argv.insert(request.argv.end(), {"--", kLoader, WINE_SIM_PATH, "--running"});
    request.set_env = {"WINEPREFIX=" + inside_, "WINEDEBUG=-all",
                       "WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY=" + xvfb.display()};
    game_.emplace(request);
    const long inner = XDisplayProbe(xvfb.display()).PidOfWindowTitled(kGameTitle, 300s);
    if (inner <= 0) return -1;
    return test_support::OuterPidOf(inner, fs::path(WINE_SIM_PATH).filename().string());
  }

  // `reg query` for one value, run inside the game's namespaces as a player would with nsenter.
  std::string QueryInside(long gamePid, const std::string& key, const std::string& name) const {
    const std::string out = prefix_ + "-query.txt";
    const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return "<cannot write " + out + ">";
    SpawnRequest request;
    request.argv = {"nsenter", "--target", std::to_string(gamePid), "--user", "--mount"};
    if (case_.privatePid) request.argv.push_back("--pid");
    request.argv.insert(request.argv.end(),
                        {"--preserve-credentials", "--", "env", "WINEPREFIX=" + inside_,
                         "WINEDEBUG=-all", kLoader, "reg", "query", key, "/v", name, "/reg:32"});
    request.stdout_fd = file;
    std::optional<int> status;
    {
      ChildProcess query(request);
      close(file);
      status = query.WaitForExit(120s);
    }
    std::string text = ReadAll(out);
    std::remove(out.c_str());
    if (!status) return "<reg query did not end>";
    return text;
  }

  // The folder that holds the game's server socket folder, where this side sees it (a shared
  // /tmp): Debian's TMPDIR/wine-XXXXXX, or upstream's /tmp/.wine-UID.
  std::string ServerFolder() const {
    std::string name = ReadAll(prefix_ + "/wineserver");
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    if (!name.empty()) return "/tmp/" + name;
    return "/tmp/.wine-" + std::to_string(geteuid());
  }

  // system.reg as it lies on the disk, outside the sandbox.
  std::string SavedRegistry() const { return ReadAll(prefix_ + "/system.reg"); }

  void StopGame() { game_.reset(); }

 private:
  SandboxCase case_;
  std::string prefix_;
  std::string inside_;
  std::optional<ChildProcess> game_;
};

// Counts the player's wineservers every 100 ms while it lives; the most seen at once.
class WineserverWatch {
 public:
  WineserverWatch()
      : thread_([this] {
          while (!stop_) {
            const size_t seen = test_support::OwnProcessesNamed("wineserver").size();
            most_ = std::max(most_.load(), seen);
            std::this_thread::sleep_for(100ms);
          }
        }) {}
  ~WineserverWatch() {
    stop_ = true;
    thread_.join();
  }
  size_t most() const { return most_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<size_t> most_{0};
  std::thread thread_;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunCase(const SandboxCase& c) {
  if (geteuid() == 0) {
    RunAsPlayer();
    return;
  }
  const char* prefix = std::getenv(kPrefixVariable);
  if (prefix == nullptr) GTEST_SKIP() << "run as root, or as the player with " << kPrefixVariable;
  if (const auto reason = Unavailable()) GTEST_SKIP() << *reason;

  XvfbServer xvfb;
  SandboxRun sandbox(c, prefix);
  const long pid = sandbox.StartGame(xvfb);
  ASSERT_GT(pid, 0) << "no game window in the sandbox";
  WineserverWatch servers;
  const ForeignMemory memory(static_cast<pid_t>(pid));
  ASSERT_TRUE(memory.ReadInt32(kJingCurrent).has_value()) << "cannot read the game's process";

  const std::string state = std::string(std::getenv("HOME")) + "/state";
  EditorUi editor(xvfb.display(), state);
  ASSERT_TRUE(editor.Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor.Dump();
  const bool typed = Eventually(
      [&] {
        editor.TypeInto({"精（当前）", "text", kBasics}, "321");
        return Eventually([&] { return memory.ReadInt32(kJingCurrent) == 321; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(typed) << "精 reads " << memory.ReadInt32(kJingCurrent).value_or(-1);

  ASSERT_TRUE(editor.ShowPage("杂项修改")) << editor.Dump();
  const std::string shownPrefix = "（" + sandbox.inside() + "）";
  const std::string key = "HKLM\\SOFTWARE\\orvane\\VTR3_S_GAME";

  if (c.unreachableFirst) {
    // The server's folder shut to its own user: the game goes on with the connections it has,
    // a new client could not get in and would start a server of its own.
    const std::string folder = sandbox.ServerFolder();
    ASSERT_EQ(chmod(folder.c_str(), 0), 0) << folder;
    const bool clicked = editor.Click({"动画全开", "push button", kGroup});
    const bool refused =
        editor.Find({"无法连接游戏的 Wine 服务，未修改" + shownPrefix, "label", kGroup}, 60s)
            .has_value();
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0) << folder;
    ASSERT_TRUE(clicked) << editor.Dump();
    EXPECT_TRUE(refused) << editor.Dump();
    const std::string movies =
        sandbox.QueryInside(pid, "HKLM\\SOFTWARE\\orvane\\VTR3_MOVIE", "MOVIE_A");
    EXPECT_EQ(movies.find("MOVIE_A"), std::string::npos) << movies;
    EXPECT_EQ(sandbox.SavedRegistry().find("MOVIE_A"), std::string::npos);
  }

  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(editor.Click({"小游戏全开", "push button", kGroup})) << editor.Dump();
  // The server may save within a moment of the write, so the waiting text may be gone by the
  // time the tree is read: either text means the write is done.
  const std::string waiting = "已写入，等待游戏保存注册表…" + shownPrefix;
  const std::string saved = "已保存到 system.reg" + shownPrefix;
  const bool written = Eventually(
      [&] {
        return editor.Find({waiting, "label", kGroup}, 0ms) ||
               editor.Find({saved, "label", kGroup}, 0ms);
      },
      120s);
  const double writtenAfter = SecondsSince(started);
  ASSERT_TRUE(written) << editor.Dump();
  // The value is in the running game's wineserver at once.
  const std::string live = sandbox.QueryInside(pid, key, "S_GAME_A");
  EXPECT_NE(live.find("0x1"), std::string::npos) << live;
  const bool kept = editor.Find({saved, "label", kGroup}, 60s).has_value();
  const double savedAfter = SecondsSince(started);
  EXPECT_TRUE(kept) << editor.Dump();
  std::printf("%s: registry switch written after %.1f s, saved to system.reg after %.1f s\n",
              c.name, writtenAfter, savedAfter);
  const std::string file = sandbox.SavedRegistry();
  EXPECT_NE(file.find("\"S_GAME_A\"=dword:00000001"), std::string::npos)
      << "system.reg on the disk lacks the value";
  EXPECT_EQ(servers.most(), 1u) << "a second wineserver appeared";
}

TEST(SandboxE2E, APrivateTmpAndAPrefixOnlyTheSandboxSees) {
  RunCase({"private /tmp, prefix only inside", true, true, true, false});
}

TEST(SandboxE2E, APrivateTmpAndThePrefixAtTheSamePathAsOutside) {
  RunCase({"private /tmp, prefix at the same path (Bottles)", true, true, false, false});
}

TEST(SandboxE2E, ASharedTmpAndPidAsInSteamsContainer) {
  RunCase({"shared /tmp and PID (Steam's container)", false, false, false, true});
}

}  // namespace
