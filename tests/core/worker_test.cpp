#include "platform/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/uptime.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShutdownWorkers(10s)) << "workers left by earlier tests";
    detail::ResetWorkerShutdownForTests();
  }
  void TearDown() override {
    Release();
    EXPECT_TRUE(ShutdownWorkers(10s));
    detail::ResetWorkerShutdownForTests();
  }
  void Release() {
    if (!releasedOnce_) release_.set_value();
    releasedOnce_ = true;
  }
  std::promise<void> release_;
  bool releasedOnce_ = false;
  std::shared_future<void> released_ = release_.get_future().share();
};

TEST_F(WorkerTest, JobsRunOnOwnThreadsAndShutdownWaitsForThem) {
  std::atomic<int> done{0};
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> onCaller{false};
  for (int i = 0; i < 3; ++i) {
    StartWorker([&, r = released_] {
      r.wait();
      if (std::this_thread::get_id() == caller) onCaller = true;
      ++done;
    });
  }
  EXPECT_EQ(RunningWorkers(), 3);  // counted from the start, not when the thread gets going
  EXPECT_FALSE(WorkersShuttingDown());
  Release();
  EXPECT_TRUE(ShutdownWorkers(10s));
  EXPECT_TRUE(WorkersShuttingDown());
  EXPECT_EQ(done, 3);
  EXPECT_FALSE(onCaller);
  EXPECT_EQ(RunningWorkers(), 0);
}

TEST_F(WorkerTest, ShutdownGivesUpOnAStuckWorker) {
  StartWorker([r = released_] { r.wait(); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ShutdownWorkers(100ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_TRUE(WorkersShuttingDown());
  EXPECT_EQ(RunningWorkers(), 1);
}

TEST_F(WorkerTest, AThrowingJobEndsItsWorkerOnly) {
  std::atomic<bool> after{false};
  StartWorker([] { throw std::runtime_error("job failed"); });
  StartWorker([] { throw 42; });
  ASSERT_TRUE(ShutdownWorkers(10s));
  detail::ResetWorkerShutdownForTests();
  StartWorker([&] { after = true; });
  EXPECT_TRUE(ShutdownWorkers(10s));
  EXPECT_TRUE(after);
}

TEST(UptimeTest, CountsMillisecondsMonotonically) {
  const std::uint64_t before = UptimeMs();
  std::this_thread::sleep_for(50ms);
  const std::uint64_t after = UptimeMs();
  EXPECT_GE(after - before, 50u);
  EXPECT_LT(after - before, 5000u);  // milliseconds, not a finer unit
  EXPECT_GT(before, 0u);
}

}  // namespace
}  // namespace qv
