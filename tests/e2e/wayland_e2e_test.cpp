// The editor on a Wayland desktop: a headless weston with XWayland, the game an X client of
// XWayland as Wine's games are, and the editor started the way a desktop starts it there
// (WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland set, no QT_QPA_PLATFORM). Its window must open on
// XWayland beside the game's, where its window list, focus test and keys live, and it attaches.
// With Qt's Wayland platform installed (qt6-wayland, as the set-up does) Qt would open the window
// on Wayland by itself there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "child_process.h"
#include "editor_process.h"
#include "eventually.h"
#include "sim_process.h"
#include "x_display_probe.h"

namespace {

using namespace std::chrono_literals;
using test_support::kAttachedStatus;
using test_support::ChildProcess;
using test_support::EditorProcess;
using test_support::EditorUi;
using test_support::Eventually;
using test_support::SimProcess;
using test_support::SpawnRequest;
using test_support::XDisplayProbe;
namespace fs = std::filesystem;


// weston with its headless back-end and XWayland in a runtime folder of its own; the X display
// it serves is read from its log.
class HeadlessWeston {
 public:
  HeadlessWeston() {
    char folder[] = "/tmp/vantaru-wayland-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
    runtime_ = folder;
    socket_ = runtime_ + "/wayland-0";
    SpawnRequest request;
    request.argv = {"weston", "--backend=headless-backend.so", "--xwayland", "--socket=wayland-0",
                    "--log=" + runtime_ + "/weston.log"};
    request.set_env = {"XDG_RUNTIME_DIR=" + runtime_};
    request.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    weston_.emplace(request);
    const std::regex listening("xserver listening on display (:[0-9]+)");
    Eventually(
        [&] {
          std::ifstream log(runtime_ + "/weston.log");
          for (std::string line; std::getline(log, line);) {
            std::smatch match;
            if (std::regex_search(line, match, listening)) display_ = match[1];
          }
          return !display_.empty();
        },
        test_support::kLandLimit);
  }
  ~HeadlessWeston() {
    if (weston_) weston_->Stop(5s);
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
  }
  // Empty when weston did not come up with XWayland.
  const std::string& display() const { return display_; }
  // WAYLAND_DISPLAY as a full path, so it holds whatever XDG_RUNTIME_DIR a client has.
  const std::string& socket() const { return socket_; }
  std::string Log() const {
    std::ifstream log(runtime_ + "/weston.log");
    return std::string((std::istreambuf_iterator<char>(log)), {});
  }

 private:
  std::string runtime_;
  std::string socket_;
  std::string display_;
  std::optional<ChildProcess> weston_;
};

TEST(WaylandE2E, TheEditorOpensOnXWaylandBesideTheGameAndAttaches) {
  if (!test_support::ProgramOnPath("weston") || !test_support::ProgramOnPath("Xwayland")) {
    GTEST_SKIP() << "weston or Xwayland is not installed";
  }
  if (const auto reason = EditorUi::Unavailable()) GTEST_SKIP() << *reason;
  // XWayland listens in the X sockets' folder, which a machine without an X server may lack.
  std::error_code error;
  if (!fs::exists("/tmp/.X11-unix") && fs::create_directory("/tmp/.X11-unix", error)) {
    chmod("/tmp/.X11-unix", 01777);
  }
  HeadlessWeston weston;
  if (weston.display().empty()) GTEST_SKIP() << "weston gave no X display:\n" << weston.Log();

  SimProcess game({}, weston.display());
  EditorProcess::Options options;
  options.set_env = {"WAYLAND_DISPLAY=" + weston.socket(), "XDG_SESSION_TYPE=wayland"};
  options.unset_env = {"QT_QPA_PLATFORM"};
  EditorProcess editor(weston.display(), options);

  // The editor's window is an X window of XWayland, where the game's is.
  XDisplayProbe probe(weston.display());
  EXPECT_TRUE(
      Eventually([&] { return !probe.WindowsOf(editor.pid()).empty(); }, test_support::kShowLimit))
      << "the editor's window is not on XWayland";
  EXPECT_TRUE(editor.Find({kAttachedStatus, "label", ""}, test_support::kLandLimit))
      << editor.Dump();
}

}  // namespace
