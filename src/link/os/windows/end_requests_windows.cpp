#include <windows.h>

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <utility>

#include "link/end_requests.h"

// On Windows the requests come as console control events (Ctrl+C, Ctrl+Break, the console
// window closing, a log-off or shut-down reaching a console program). The system calls the
// handler on a thread of its own; the handler posts the end to the window thread. For a close,
// log-off or shut-down the system ends the process as soon as the handler returns, so the
// handler then waits (below the system's own limit of 5 s) until the watch is destroyed, which
// the editor does after everything else has closed in order.
//
// A log-off reaching the editor's window (rather than a console) arrives as WM_ENDSESSION, which
// Qt answers with aboutToQuit; the editor keeps no state that would be lost there.

namespace {

// The watch, guarded so that the handler never posts to a watch being destroyed.
std::mutex gWatchMutex;
EndRequestWatch* gWatch = nullptr;
std::atomic<bool> gInstalled{false};
// Set when the watch is destroyed; never closed, since a handler may still wait on it.
HANDLE gEnded = nullptr;
// The end to run, reached only through the watch on the window thread.
std::function<void()>* gEnd = nullptr;

constexpr DWORD kLongestWaitMs = 4500;

BOOL WINAPI OnControlEvent(DWORD event) {
  {
    const std::lock_guard lock(gWatchMutex);
    if (gWatch == nullptr) return FALSE;
    // Queued with the watch as context: a watch destroyed meanwhile drops the call.
    QMetaObject::invokeMethod(
        gWatch,
        [] {
          if (gEnd != nullptr && *gEnd) (*gEnd)();
        },
        Qt::QueuedConnection);
  }
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(gEnded, kLongestWaitMs);
  }
  return TRUE;
}

}  // namespace

EndRequestWatch::EndRequestWatch(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
  if (gInstalled.load()) return;  // another watch holds the events
  if (gEnded == nullptr) gEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (gEnded == nullptr) return;
  ResetEvent(gEnded);
  gEnd = &end_;
  {
    const std::lock_guard lock(gWatchMutex);
    gWatch = this;
  }
  if (!SetConsoleCtrlHandler(OnControlEvent, TRUE)) {
    const std::lock_guard lock(gWatchMutex);
    gWatch = nullptr;
    gEnd = nullptr;
    return;
  }
  gInstalled = true;
  watching_ = true;
}

EndRequestWatch::~EndRequestWatch() {
  if (!watching_) return;
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  {
    const std::lock_guard lock(gWatchMutex);
    gWatch = nullptr;
  }
  gEnd = nullptr;
  gInstalled = false;
  SetEvent(gEnded);
}
