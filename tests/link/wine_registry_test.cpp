// The registry under Wine, against a real Wine in a private (64-bit) prefix: what the editor
// writes is read back with Wine's own `reg query`, by the test, in the 32-bit view where the
// 32-bit game reads its settings; the 64-bit view's HKLM\SOFTWARE\orvane stays untouched.
#include "link/os/linux/wine_registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "wine_prefix.h"

namespace {

using test_support::WinePrefix;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kKey[] = "SOFTWARE\\orvane\\vtr3";
constexpr char kFullKey[] = "HKLM\\SOFTWARE\\orvane\\vtr3";
constexpr char kGameView[] = "/reg:32";
constexpr char kRoot64[] = "HKLM\\SOFTWARE\\orvane";

class WineRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto problem = WinePrefix::Unavailable()) GTEST_SKIP() << *problem;
    prefix = std::make_unique<WinePrefix>();
    setenv("WINEPREFIX", prefix->path().c_str(), 1);
  }
  void TearDown() override {
    if (!cwd.empty()) {
      EXPECT_EQ(chdir(cwd.c_str()), 0);
    }
    unsetenv("WINEPREFIX");
    prefix.reset();
  }
  std::string Query(const std::string& name, std::string* type = nullptr) {
    std::string shownType, data;
    if (!prefix->QueryValue(kFullKey, name, &shownType, &data, kGameView)) return "<missing>";
    if (type) *type = shownType;
    return data;
  }

  std::unique_ptr<WinePrefix> prefix;
  std::string cwd;
  WineRegistry registry;
};

TEST_F(WineRegistryTest, TextsAndNumbersAreStoredAsGiven) {
  ASSERT_TRUE(registry.Ready().ok());
  // Quotes, blanks, a semicolon, shell and Windows variables and a trailing backslash: all data.
  const std::string folder = "Z:\\home\\a \"quoted\" dir; echo hi & %PATH% $(id) `id`\\";
  EXPECT_TRUE(registry.SetText(kKey, "CDriver", folder).ok());
  EXPECT_TRUE(registry.SetNumber(kKey, "MOVIE_A", 0xFFFFFFFFu).ok());
  EXPECT_TRUE(registry.SetNumber(kKey, "MOVIE_B", 0x000FFFFFu).ok());
  std::string type;
  EXPECT_EQ(Query("CDriver", &type), folder);
  EXPECT_EQ(type, "REG_SZ");
  EXPECT_EQ(Query("MOVIE_A", &type), "0xffffffff");
  EXPECT_EQ(type, "REG_DWORD");
  EXPECT_EQ(Query("MOVIE_B"), "0xfffff");
  // Read back through the registry's own query, as the journal reads a value before changing it.
  RegistryValue value;
  ASSERT_TRUE(registry.Query(kKey, "cdriver", value).ok());
  EXPECT_EQ(value, (RegistryValue{RegistryValue::Kind::Text, 0, folder}));
  ASSERT_TRUE(registry.Query(kKey, "MOVIE_A", value).ok());
  EXPECT_EQ(value, (RegistryValue{RegistryValue::Kind::Number, 0xFFFFFFFFu, {}}));
  ASSERT_TRUE(registry.Query(kKey, "NoSuchValue", value).ok());
  EXPECT_EQ(value.kind, RegistryValue::Kind::Absent);
  ASSERT_TRUE(registry.Query("SOFTWARE\\NoSuchKey", "x", value).ok());
  EXPECT_EQ(value.kind, RegistryValue::Kind::Absent);
  // The 64-bit view, where a 64-bit program would look, has no such key.
  EXPECT_NE(prefix->Wine({"reg", "query", kRoot64, "/reg:64"}).exitCode, 0);
  EXPECT_NE(prefix->Wine({"reg", "query", kRoot64}).exitCode, 0);
}

TEST_F(WineRegistryTest, DeletesTakeValuesAndKeysButNeverAKeyWithSubkeys) {
  ASSERT_TRUE(registry.SetNumber(kKey, "A", 1).ok());
  ASSERT_TRUE(registry.SetNumber("SOFTWARE\\orvane\\vtr3\\Inner", "B", 2).ok());
  EXPECT_EQ(registry.DeleteValue(kKey, "NoSuchValue").problem, RegistryProblem::Missing);
  EXPECT_TRUE(registry.DeleteValue(kKey, "A").ok());
  EXPECT_EQ(Query("A"), "<missing>");
  // Wine's `reg delete` would take the subkey along; the registry keeps such a key.
  EXPECT_EQ(registry.DeleteKey(kKey).problem, RegistryProblem::Missing);
  EXPECT_EQ(
      prefix->Wine({"reg", "query", "HKLM\\SOFTWARE\\orvane\\vtr3\\Inner", kGameView}).exitCode, 0);
  EXPECT_TRUE(registry.DeleteKey("SOFTWARE\\orvane\\vtr3\\Inner").ok());
  EXPECT_TRUE(registry.DeleteKey(kKey).ok());
  EXPECT_NE(prefix->Wine({"reg", "query", kFullKey, kGameView}).exitCode, 0);
  EXPECT_EQ(registry.DeleteKey(kKey).problem, RegistryProblem::Missing);
}

TEST_F(WineRegistryTest, AGamesTargetWinsOverWinePrefix) {
  // The editor's own WINEPREFIX names a prefix that is not there; the game's target is the real
  // one, run by the Wine program beside Debian's loader when there is one.
  setenv("WINEPREFIX", (prefix->path() + "-not-there").c_str(), 1);
  EXPECT_EQ(registry.Ready().problem, RegistryProblem::NoPrefix);
  RegistryTarget game;
  game.origin = RegistryTarget::Origin::Game;
  game.prefix = prefix->path();
  registry.UseTarget(game);
  ASSERT_TRUE(registry.Ready().ok());
  EXPECT_TRUE(registry.SetNumber(kKey, "S_GAME_A", 1).ok());
  EXPECT_EQ(Query("S_GAME_A"), "0x1");
  // Back to the usual rule: calls go to WINEPREFIX again.
  registry.UseTarget(RegistryTarget{});
  EXPECT_EQ(registry.Ready().problem, RegistryProblem::NoPrefix);
}

TEST_F(WineRegistryTest, TheWorkingFolderIsTheOneWinepathGives) {
  const fs::path odd = fs::path(prefix->path()).parent_path() / "game \"gold\"; edition";
  fs::create_directories(odd);
  cwd = fs::current_path().string();
  ASSERT_EQ(chdir(odd.c_str()), 0);
  std::string folder;
  ASSERT_TRUE(registry.WorkingFolder(folder).ok());
  WinePrefix::Result expected = prefix->Wine({"winepath.exe", "-w", odd.string()});
  ASSERT_EQ(expected.exitCode, 0);
  while (!expected.output.empty() &&
         (expected.output.back() == '\n' || expected.output.back() == '\r')) {
    expected.output.pop_back();
  }
  EXPECT_EQ(folder, expected.output);
  EXPECT_EQ(folder.rfind("Z:\\", 0), 0u) << folder;
  EXPECT_NE(folder.find("game \"gold\"; edition"), std::string::npos) << folder;
}

TEST_F(WineRegistryTest, ACallThatTakesTooLongOrIsCancelledIsStopped) {
  WineRegistry hasty("wine", 1ms);
  EXPECT_EQ(hasty.SetNumber(kKey, "A", 1).problem, RegistryProblem::TimedOut);

  WineRegistry slow("wine", 120s);
  std::thread canceller([&] {
    std::this_thread::sleep_for(20ms);
    slow.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  const RegistryProblem problem = slow.SetNumber(kKey, "A", 1).problem;
  canceller.join();
  // Either it was stopped, or Wine was quicker than the cancel; never a hang.
  EXPECT_TRUE(problem == RegistryProblem::Cancelled || problem == RegistryProblem::None);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
  EXPECT_EQ(slow.SetNumber(kKey, "A", 1).problem, RegistryProblem::Cancelled);
}

// These need no Wine at all.
TEST(WineRegistryReadyTest, WithoutWineOrWithoutAPrefixNothingIsRun) {
  WineRegistry missing("vantaru-no-such-wine");
  EXPECT_EQ(missing.Ready().problem, RegistryProblem::NoWine);
  EXPECT_EQ(missing.SetNumber(kKey, "A", 1).problem, RegistryProblem::NoWine);

  const fs::path empty =
      fs::temp_directory_path() / ("vantaru-no-prefix-" + std::to_string(getpid()));
  fs::create_directories(empty);
  setenv("WINEPREFIX", empty.c_str(), 1);
  const RegistryStatus status = WineRegistry("/bin/true").Ready();
  unsetenv("WINEPREFIX");
  EXPECT_EQ(status.problem, RegistryProblem::NoPrefix);
  EXPECT_EQ(status.detail, empty.string());
  EXPECT_TRUE(fs::is_empty(empty));  // no prefix was made in passing
  // A running game's prefix is in use even before Wine first saves its registry files; a folder
  // that is not there stays refused.
  WineRegistry game("/bin/true");
  RegistryTarget target;
  target.origin = RegistryTarget::Origin::Game;
  target.prefix = empty.string();
  game.UseTarget(target);
  EXPECT_TRUE(game.Ready().ok());
  target.prefix = (empty / "gone").string();
  game.UseTarget(target);
  EXPECT_EQ(game.Ready().problem, RegistryProblem::NoPrefix);
  fs::remove_all(empty);
}

TEST(WineRegQueryParseTest, TheKeysOwnValuesAreReadFromTheListing) {
  const std::string listing =
      "HKEY_LOCAL_MACHINE\\Software\\orvane\\vtr3\r\n"
      "    (Default)    REG_SZ    \r\n"
      "    CDriver    REG_SZ    Z:\\games\\a b\\\r\n"
      "    MOVIE_A    REG_DWORD    0xffffffff\r\n"
      "    Odd    REG_DWORD    twelve\r\n"
      "    Blob    REG_BINARY    0102\r\n"
      "\r\n"
      "HKEY_LOCAL_MACHINE\\Software\\orvane\\vtr3\\sub\r\n"
      "    Inner    REG_DWORD    0x1\r\n";
  const RegistryValues values =
      wine_reg_arguments::ParseQueryValues(listing, "SOFTWARE\\orvane\\vtr3");
  const RegistryValues expected = {
      {"", {RegistryValue::Kind::Text, 0, ""}},
      {"CDriver", {RegistryValue::Kind::Text, 0, "Z:\\games\\a b\\"}},
      {"MOVIE_A", {RegistryValue::Kind::Number, 0xFFFFFFFFu, {}}},
  };
  EXPECT_EQ(values, expected);
  EXPECT_TRUE(wine_reg_arguments::ParseQueryValues("", "SOFTWARE\\x").empty());
}

// `reg` answers "no such value" with the same exit code as a Wine that cannot run at all; the
// two must not be taken for each other. Stand-ins for `wine` show each kind of answer.
TEST(WineRegistryFailureTest, WineFailingIsNotAMissingValue) {
  const fs::path folder =
      fs::temp_directory_path() / ("vantaru-fake-wine-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const auto script = [&](const std::string& name, const std::string& body) {
    const fs::path path = folder / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  };
  struct Case {
    const char* what;
    std::string wine;
    RegistryProblem deleted;  // a delete of a value
    RegistryProblem set;      // a write
    const char* detail;       // part of the delete's detail
  };
  const Case cases[] = {
      {"reg's own not found: the query works",
       script("reg-like", "[ \"$2\" = delete ] || exit 0; echo 'reg: not found' >&2; exit 1"),
       RegistryProblem::Missing, RegistryProblem::None, "exit 1"},
      {"Wine's loader complains",
       script("no-kernel", "echo \"wine: could not load kernel32.dll, status c0000135\" >&2; exit 1"),
       RegistryProblem::WineFailed, RegistryProblem::WineFailed, "could not load kernel32.dll"},
      {"client and server of other versions",
       script("mismatch", "echo 'wine client error:0: version mismatch 762/760.' >&2; exit 1"),
       RegistryProblem::WineFailed, RegistryProblem::WineFailed, "version mismatch"},
      {"silent failure: the probe query fails too", script("silent", "exit 3"),
       RegistryProblem::WineFailed, RegistryProblem::WineFailed, "exit 3"},
      {"killed", script("killed", "kill -9 $$"), RegistryProblem::WineFailed,
       RegistryProblem::WineFailed, "exit -1"},
  };
  for (const Case& c : cases) {
    WineRegistry registry(c.wine);
    const RegistryStatus deleted = registry.DeleteValue(kKey, "A");
    EXPECT_EQ(deleted.problem, c.deleted) << c.what << ": " << deleted.detail;
    EXPECT_NE(deleted.detail.find(c.detail), std::string::npos) << c.what << ": " << deleted.detail;
    EXPECT_EQ(WineRegistry(c.wine).SetNumber(kKey, "A", 1).problem, c.set) << c.what;
  }
  fs::remove_all(folder);
}

}  // namespace
