#include "link/registry_worker.h"

#include <QMetaObject>
#include <QPointer>
#include <exception>

RegistryWorker::RegistryWorker(GameRegistry& registry, QObject* parent)
    : QObject(parent), registry_(registry), thread_([this] { Run(); }) {}

RegistryWorker::~RegistryWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  registry_.Cancel();
  wake_.notify_all();
  thread_.join();
}

void RegistryWorker::Submit(Job job, Done done) {
  ++pending_;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), std::move(done)});
  }
  wake_.notify_one();
}

void RegistryWorker::Run() {
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    RegistryStatus status;
    try {
      status = entry.job(registry_);
    } catch (const std::exception& e) {
      // Nothing may end the worker thread: a job that throws counts as a refused change.
      status = {RegistryProblem::Refused, e.what()};
    }
    // Back to the window thread. The worker may be gone by then (the program closed): the
    // queued call is then dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this, done = std::move(entry.done), status] {
          --pending_;
          if (done) done(status);
        },
        Qt::QueuedConnection);
  }
}
