// vantaru_sim.exe: the simulated game built for Windows, to be run under Wine. It fills the same
// game state at the same absolute addresses as the Linux build and changes it over time like a
// running game; its Win32 window has the game's class and title. It takes no commands: the game
// ends when its window is closed or its process is ended.
#include <windows.h>

#include <cstdio>
#include <string>

#include "game_layout.h"
#include "game_memory.h"
#include "initial_state.h"
#include "options.h"
#include "running_game.h"

namespace {

// Used for both the window class and the title, so a change here changes both.
constexpr wchar_t kGameName[] = L"VTR3--ORVANE.sh";
constexpr UINT_PTR kTickTimer = 1;
// Ten ticks a second.
constexpr UINT kTickMilliseconds = 100;

// Points at a local of main, set before the window is created and valid until the message loop
// ends; the window procedure still tests it for null.
sim::RunningGame* game = nullptr;

// Seconds since the system started, from a counter that clock changes do not touch. SetRunning and
// Tick must both get their time from here to share one time base.
double Now() {
  return static_cast<double>(GetTickCount64()) / 1000.0;
}

// Clock and mode are read from the simulated game's memory itself, so the window shows what
// another process would read there. MapGameMemory must have succeeded first.
std::wstring StatusLine() {
  const float clock = sim::Peek<float>(sim::layout::kGameClock);
  const std::int32_t mode = sim::Peek<std::int32_t>(sim::layout::kGameMode);
  wchar_t text[128];
  std::swprintf(text, 128, L"clock %.1f s   mode %d   %ls", static_cast<double>(clock), mode,
                game != nullptr && game->running() ? L"running" : L"paused");
  return text;
}

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (game != nullptr) game->Tick(Now());
      // TRUE erases the background first; otherwise a shorter line would leave the end of the
      // longer one visible.
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT: {
      // BeginPaint also marks the window as up to date; without it Windows would keep sending
      // WM_PAINT.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      const std::wstring line = StatusLine();
      TextOutW(dc, 10, 10, line.c_str(), static_cast<int>(line.size()));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "vantaru_sim: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = sim::ParseOptions(argc, argv, &error);
  if (!options) {
    // No options and no error text means that only the usage was wanted: exit code 0, against 2
    // for a bad command line.
    if (error.empty()) {
      std::fputs(sim::kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "vantaru_sim: %s\n%s", error.c_str(), sim::kUsage);
    return 2;
  }
  // The order matters: filling needs the memory mapped and writable, and sealing makes the code
  // range read-and-execute only, so a later plain write to it would fault.
  if (!sim::MapGameMemory(&error)) return Fail(error);
  sim::FillInitialState(options->version);
  if (!sim::SealGameCode(&error)) return Fail(error);

  sim::RunningGame running(options->battle_period);
  running.SetRunning(options->running, Now());
  game = &running;

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = GameWindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kGameName;
  if (RegisterClassW(&window_class) == 0) return Fail("cannot register the window class");
  HWND window = CreateWindowW(kGameName, kGameName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return Fail("cannot create the window");
  if (options->window != sim::WindowChoice::kHidden) ShowWindow(window, SW_SHOWNORMAL);
  // The timer also runs for a hidden window, so the game advances without being shown.
  SetTimer(window, kTickTimer, kTickMilliseconds, nullptr);

  std::printf("ready %lu\n", GetCurrentProcessId());
  // Standard output to a pipe is buffered, so without the flush a waiting reader would not see the
  // line.
  std::fflush(stdout);

  MSG message;
  // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
