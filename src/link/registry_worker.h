#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "link/registry.h"

// Runs registry work off the window thread, one job at a time in the order given, so that a
// slow registry (Wine starts a program for every call) never stalls the window. Each job's
// `done` runs afterwards on the thread that owns the worker (the window thread), with the job's
// status. Closing the program cancels the call under way and drops jobs not yet started; their
// `done` never runs.
class RegistryWorker : public QObject {
 public:
  using Job = std::function<RegistryStatus(GameRegistry&)>;
  using Done = std::function<void(const RegistryStatus&)>;

  explicit RegistryWorker(GameRegistry& registry, QObject* parent = nullptr);
  ~RegistryWorker() override;
  RegistryWorker(const RegistryWorker&) = delete;
  RegistryWorker& operator=(const RegistryWorker&) = delete;

  void Submit(Job job, Done done);
  // Jobs submitted whose `done` has not run yet (window thread only).
  int pending() const { return pending_; }

 private:
  struct Entry {
    Job job;
    Done done;
  };
  void Run();

  GameRegistry& registry_;
  int pending_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Entry> queue_;
  bool stopping_ = false;
  std::thread thread_;
};
