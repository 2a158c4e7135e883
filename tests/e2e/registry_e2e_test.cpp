// The game's registry settings end to end: the editor runs under Xvfb in a private Wine prefix,
// started from a working folder whose name holds quotes, blanks and a semicolon; the test clicks
// "注册表删除" and then "注册表恢复" as a user would, and reads the game's keys back with Wine's
// own `reg query` in the 32-bit view, where the 32-bit game reads them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor_ui.h"
#include "eventually.h"
#include "wine_prefix.h"
#include "xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::WinePrefix;
using test_support::XvfbServer;
namespace fs = std::filesystem;

constexpr char kGameRoot[] = "HKLM\\SOFTWARE\\orvane";
constexpr char kGroup[] = "注册表恢复删除";
constexpr char kDone[] = "注册表已修改";
constexpr char kGameView[] = "/reg:32";
constexpr char kTargetLine[] = "将修改的 Wine 环境";

// The status after an action names the prefix, its middle elided past 40 characters.
std::string DoneIn(const std::string& prefix) {
  std::string shown = prefix;
  if (shown.size() > 40) shown = prefix.substr(0, 19) + "…" + prefix.substr(prefix.size() - 20);
  return std::string(kDone) + "（" + shown + "）";
}

// What `wine reg query KEY` lists: the key's direct subkeys (full paths) and its value lines.
struct Listing {
  bool found = false;
  std::vector<std::string> subkeys;
  std::vector<std::string> values;  // "NAME    TYPE    DATA"
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// `key` starts with "HKLM\". Wine lists the key's own name only when it has values, and each
// subkey by its full path.
Listing List(const WinePrefix& prefix, const std::string& key) {
  const WinePrefix::Result result = prefix.Wine({"reg", "query", key, kGameView});
  Listing listing;
  listing.found = result.exitCode == 0;
  const std::string subkey_prefix = Lower("HKEY_LOCAL_MACHINE\\" + key.substr(5) + "\\");
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Lower(line).rfind(subkey_prefix, 0) == 0) {
      listing.subkeys.push_back(line);
    } else if (line.rfind("    ", 0) == 0) {
      listing.values.push_back(line.substr(4));
    }
  }
  return listing;
}

class RegistryE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
    if (const auto reason = WinePrefix::Unavailable()) GTEST_SKIP() << *reason;
    prefix = std::make_unique<WinePrefix>();
    xvfb = std::make_unique<XvfbServer>();
  }
  void TearDown() override {
    editor.reset();
    xvfb.reset();
    prefix.reset();
  }

  // The editor inherits the test's environment and working folder, as from a shell.
  void StartEditorIn(const fs::path& folder) {
    const fs::path before = fs::current_path();
    for (const std::string& entry : prefix->Environment()) {
      const size_t equals = entry.find('=');
      setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
    fs::current_path(folder);
    try {
      editor = std::make_unique<EditorUi>(xvfb->display());
    } catch (...) {
      fs::current_path(before);
      throw;
    }
    fs::current_path(before);
  }

  std::unique_ptr<WinePrefix> prefix;
  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<EditorUi> editor;
};

TEST_F(RegistryE2E, DeleteThenRestoreLeavesOnlyTheInstallFolder) {
  // The game's keys as a player's prefix holds them.
  const std::vector<std::vector<std::string>> seeds = {
      {"vtr3", "CDriver", "REG_SZ", "C:\\Games\\Vantaru\\"},
      {"vtr3", "Language", "REG_SZ", "chs"},
      {"VTR3_MOVIE", "MOVIE_A", "REG_DWORD", "19"},
      {"VTR3_SAVE", "LAST", "REG_DWORD", "3"},
      {"VTR3_S_GAME", "S_GAME_A", "REG_DWORD", "1"},
  };
  for (const auto& seed : seeds) {
    ASSERT_EQ(prefix
                  ->Wine({"reg", "add", std::string(kGameRoot) + "\\" + seed[0], "/v", seed[1],
                          "/t", seed[2], "/d", seed[3], "/f", kGameView})
                  .exitCode,
              0);
  }
  ASSERT_EQ(List(*prefix, kGameRoot).subkeys.size(), 4u);

  const fs::path folder = fs::path(prefix->path()).parent_path() / "vtr3 \"gold\"; edition";
  fs::create_directories(folder);
  StartEditorIn(folder);
  ASSERT_TRUE(editor->ShowPage("杂项修改")) << editor->Dump();
  // With no game attached the group works in the editor's own WINEPREFIX, and says so.
  EXPECT_TRUE(editor->Find({kTargetLine, "label", kGroup}, test_support::kShowLimit))
      << editor->Dump();

  ASSERT_TRUE(editor->Click({"注册表删除", "push button", kGroup})) << editor->Dump();
  // Wine starts a program for each call: the first may take seconds on a busy machine.
  EXPECT_TRUE(Eventually([&] { return List(*prefix, kGameRoot).subkeys.empty(); }, 120s, 500ms))
      << "keys left: " << List(*prefix, kGameRoot).subkeys.size();
  ASSERT_TRUE(editor->Find({DoneIn(prefix->path()), "label", kGroup}, test_support::kLandLimit))
      << editor->Dump();

  ASSERT_TRUE(editor->Click({"注册表恢复", "push button", kGroup})) << editor->Dump();
  const std::string vtr3 = std::string(kGameRoot) + "\\vtr3";
  EXPECT_TRUE(Eventually([&] { return !List(*prefix, vtr3).values.empty(); }, 120s, 500ms));

  // Exactly one key with exactly one value: the working folder as the game sees it under Wine,
  // with one trailing backslash.
  WinePrefix::Result windows_form = prefix->Wine({"winepath.exe", "-w", folder.string()});
  ASSERT_EQ(windows_form.exitCode, 0);
  std::string expected = windows_form.output.substr(0, windows_form.output.find_first_of("\r\n"));
  expected += "\\";
  const Listing root = List(*prefix, kGameRoot);
  ASSERT_EQ(root.subkeys.size(), 1u);
  EXPECT_EQ(root.subkeys[0], "HKEY_LOCAL_MACHINE\\SOFTWARE\\orvane\\vtr3");
  EXPECT_TRUE(root.values.empty());
  const Listing key = List(*prefix, vtr3);
  EXPECT_TRUE(key.subkeys.empty());
  ASSERT_EQ(key.values.size(), 1u);
  EXPECT_EQ(key.values[0], "CDriver    REG_SZ    " + expected);
  EXPECT_TRUE(editor->Find({DoneIn(prefix->path()), "label", kGroup}, test_support::kLandLimit))
      << editor->Dump();
}

}  // namespace
