#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// The system's requests that the editor end (on Linux SIGTERM, SIGINT and SIGHUP: a session
// logging out, a `kill`, Ctrl+C in the terminal that started it). Each request calls `end` on
// the thread that created the watch, between events, so the editor closes the way its window's
// close button closes it: the window thread leaves its event loop and every part is destroyed
// in order. Without it the default action would stop the process where it stood.
//
// One watch at a time; its destruction restores the signals' previous handling.
class EndRequestWatch : public QObject {
 public:
  explicit EndRequestWatch(std::function<void()> end, QObject* parent = nullptr);
  ~EndRequestWatch() override;

  EndRequestWatch(const EndRequestWatch&) = delete;
  EndRequestWatch& operator=(const EndRequestWatch&) = delete;

  // False when the signals could not be watched (no descriptors left); they then keep their
  // default action.
  bool watching() const { return watching_; }

 private:
  void Drain();

  std::function<void()> end_;
  QSocketNotifier* notifier_ = nullptr;
  bool watching_ = false;
};
