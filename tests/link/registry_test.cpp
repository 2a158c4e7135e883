/*
 * Tests the path helpers and the background worker that editor code uses to change the registry.
 * The helpers split one path into key and value name and act on a GameRegistry, here a
 * FakeRegistry in memory or a NoRegistry that cannot be reached. RegistryWorker takes a job and a
 * report for each Submit: the job runs on another thread, the report on the submitting one once
 * its events are processed.
 */
#include "link/registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <stdexcept>
#include <thread>

#include "fake_registry.h"
#include "link/registry_worker.h"

namespace {

// The name is what follows the last backslash: a trailing one gives an empty name, and a path
// without one is all name with an empty key.
TEST(RegistryPathTest, APathSplitsAtItsLastBackslash) {
  struct Case {
    const char* path;
    const char* key;
    const char* name;
  };
  for (const Case& c :
       {Case{"SOFTWARE\\orvane\\vtr3\\CDriver", "SOFTWARE\\orvane\\vtr3", "CDriver"},
        Case{"SOFTWARE\\orvane\\vtr3", "SOFTWARE\\orvane", "vtr3"},
        Case{"SOFTWARE\\", "SOFTWARE", ""}, Case{"Lone", "", "Lone"}, Case{"", "", ""}}) {
    const RegistryPath at = SplitRegistryPath(c.path);
    EXPECT_EQ(at.key, c.key) << c.path;
    EXPECT_EQ(at.name, c.name) << c.path;
  }
}

TEST(RegistryPathTest, DeletingAPathTakesTheValueWhenThereIsOneElseTheKey) {
  FakeRegistry registry;
  registry.SetNumber("A\\B", "C", 1);
  registry.SetNumber("A\\B\\C", "D", 2);
  // "A\B\C" names both a value of A\B and a key: the value goes, the key stays.
  EXPECT_TRUE(DeleteRegistryPath(registry, "A\\B\\C").ok());
  EXPECT_FALSE(registry.ValueAt("A\\B\\C").has_value());
  EXPECT_TRUE(registry.HasKey("A\\B\\C"));
  // Now only the key is there.
  EXPECT_TRUE(DeleteRegistryPath(registry, "A\\B\\C").ok());
  EXPECT_FALSE(registry.HasKey("A\\B\\C"));
  EXPECT_EQ(DeleteRegistryPath(registry, "A\\B\\C").problem, RegistryProblem::Missing);
  // Names match without regard to letter case.
  EXPECT_TRUE(WriteRegistryText(registry, "a\\b\\Text", "x").ok());
  EXPECT_EQ(registry.ValueAt("A\\B\\TEXT")->text, "x");
}

// Unavailable must come back as it is; taken for Missing, it would look as if there were nothing
// to delete.
TEST(RegistryPathTest, AnUnreachableRegistryStopsADeleteAtTheValue) {
  NoRegistry none;
  EXPECT_EQ(DeleteRegistryPath(none, "A\\B").problem, RegistryProblem::Unavailable);
  EXPECT_EQ(WriteRegistryNumber(none, "A\\B", 1).problem, RegistryProblem::Unavailable);
}

TEST(RegistryWorkerTest, JobsRunOffTheWindowThreadInOrderAndReportBackOnIt) {
  FakeRegistry registry;
  RegistryWorker worker(registry);
  std::vector<int> done;
  std::vector<std::thread::id> jobThreads;
  QThread* const window = QThread::currentThread();
  for (int k = 0; k < 3; ++k) {
    // k is copied, since the job and its report can run after the loop has moved on.
    worker.Submit(
        [&, k](GameRegistry& r) {
          jobThreads.push_back(std::this_thread::get_id());
          return r.SetNumber("K", "V" + std::to_string(k), k);
        },
        [&, k, window](const RegistryStatus& status) {
          EXPECT_TRUE(status.ok());
          EXPECT_EQ(QThread::currentThread(), window);
          done.push_back(k);
        });
  }
  // No events have been processed yet, so no report has arrived; a job counts as pending until
  // then, even if it has already run.
  EXPECT_EQ(worker.pending(), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 3; }, 5000));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(worker.pending(), 0);
  EXPECT_EQ(registry.calls, (std::vector<std::string>{"set K\\V0", "set K\\V1", "set K\\V2"}));
  // Read only after the third report, because the jobs fill jobThreads on the other thread without
  // a lock.
  for (const auto& id : jobThreads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(RegistryWorkerTest, AJobThatThrowsIsReportedAsRefusedAndTheWorkerGoesOn) {
  FakeRegistry registry;
  RegistryWorker worker(registry);
  std::vector<RegistryStatus> results;
  // The return type is spelled out because a body that only throws would be deduced as void.
  worker.Submit([](GameRegistry&) -> RegistryStatus { throw std::runtime_error("broken"); },
                [&](const RegistryStatus& s) { results.push_back(s); });
  worker.Submit([](GameRegistry& r) { return r.SetNumber("K", "V", 1); },
                [&](const RegistryStatus& s) { results.push_back(s); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 5000));
  EXPECT_EQ(results[0].problem, RegistryProblem::Refused);
  // The exception's what() text becomes the detail, and the next job still succeeds.
  EXPECT_EQ(results[0].detail, "broken");
  EXPECT_TRUE(results[1].ok());
}

}  // namespace
