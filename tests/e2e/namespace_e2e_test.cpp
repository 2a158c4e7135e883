// A game in a PID namespace of its own, as Steam's container runs it: the simulated game built
// for Windows runs under wine64 inside `unshare --pid --fork --mount-proc`, so the pid its window
// reports (_NET_WM_PID) is a pid of the inner namespace and names another process, or none,
// outside. The editor must take the game's process from the X server (the client that made the
// window) and attach to it, and a typed 精 must land in that process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

using namespace std::chrono_literals;
using test_support::kGameTitle;
using test_support::kAttachedStatus;
using test_support::ChildProcess;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::ForeignMemory;
using test_support::OuterPidOf;
using test_support::SpawnRequest;
using test_support::WinePrefix;
using test_support::XDisplayProbe;
using test_support::XvfbServer;

constexpr char kBasics[] = "人物基本属性";
constexpr std::uint32_t kJingCurrent = 0xC04618 + 0x154;  // member 1's current 精

std::optional<std::string> WineLoader() {
  if (test_support::ProgramOnPath("wine64")) return std::string("wine64");
  if (access("/usr/lib/wine/wine64", X_OK) == 0) return std::string("/usr/lib/wine/wine64");
  return std::nullopt;
}

bool UnshareWorks() {
  SpawnRequest request;
  request.argv = {"unshare", "--pid", "--fork", "--mount-proc", "true"};
  try {
    ChildProcess probe(request);
    const std::optional<int> status = probe.WaitForExit(10s);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

TEST(NamespaceE2E, TheEditorAttachesToAGameInAPidNamespaceOfItsOwn) {
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
  if (!WineLoader()) GTEST_SKIP() << "Wine (wine64) is not installed";
  if (std::string(WINE_SIM_PATH).empty() || !std::filesystem::exists(WINE_SIM_PATH)) {
    GTEST_SKIP() << "the Windows simulated game is not built (no mingw-w64 cross compiler)";
  }
  if (!UnshareWorks()) GTEST_SKIP() << "unshare cannot make a PID namespace here (needs root)";
  if (const auto problem = WinePrefix::Unavailable()) GTEST_SKIP() << *problem;

  XvfbServer xvfb;
  WinePrefix prefix;
  // unshare's child is the namespace's first process; when unshare goes, it and with it every
  // process of the namespace (the game, its wineserver) go too.
  SpawnRequest request;
  request.argv = {"unshare",      "--pid",       "--fork",     "--mount-proc",
                  "--kill-child", *WineLoader(), WINE_SIM_PATH};
  request.set_env = prefix.Environment();
  request.set_env.push_back("DISPLAY=" + xvfb.display());
  ChildProcess game(request);

  const long inner = XDisplayProbe(xvfb.display()).PidOfWindowTitled(kGameTitle, 300s);
  ASSERT_GT(inner, 0) << "no game window under Wine";
  const long outer = OuterPidOf(inner, std::filesystem::path(WINE_SIM_PATH).filename().string());
  ASSERT_GT(outer, 0) << "no process outside with inner pid " << inner;
  // Otherwise the window's own word would do, and the test would prove nothing.
  ASSERT_NE(outer, inner);

  const ForeignMemory memory(static_cast<pid_t>(outer));
  ASSERT_TRUE(memory.ReadInt32(kJingCurrent).has_value()) << "cannot read the game's process";

  EditorUi editor(xvfb.display());
  ASSERT_TRUE(editor.Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor.Dump();
  const bool written = Eventually(
      [&] {
        editor.TypeInto({"精（当前）", "text", kBasics}, "321");
        return Eventually([&] { return memory.ReadInt32(kJingCurrent) == 321; }, 1500ms);
      },
      test_support::kLandLimit);
  EXPECT_TRUE(written) << "精 reads " << memory.ReadInt32(kJingCurrent).value_or(-1);
}

}  // namespace
