// Handing work from workers to the UI thread, and message boxes shown from workers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/ui_dispatch.h"
#include "platform/worker.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

class UiDispatchTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Workers may be waiting for the UI thread; keep handling events meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 0; }, 10000));
    EXPECT_TRUE(ShutdownWorkers(1s));
    detail::ResetWorkerShutdownForTests();
  }
};

TEST_F(UiDispatchTest, WorkerPostsRunOnUiThreadInPostingOrder) {
  QObject receiver;
  std::vector<int> seen;  // touched on the UI thread only
  bool allOnUi = true;
  std::atomic<int> sizeAtWait{-1};
  std::atomic<bool> waited{false};
  std::atomic<bool> workerIsUi{true};
  StartWorker([&, target = QPointer<QObject>(&receiver)] {
    workerIsUi = IsUiThread();
    for (int i = 0; i < 50; ++i) PostToUi(&receiver, [&, i] {
        allOnUi = allOnUi && IsUiThread();
        seen.push_back(i);
      });
    // A waiting call comes after everything this worker posted before it.
    waited = RunOnUiAndWait(target, [&] {
      sizeAtWait = static_cast<int>(seen.size());
      seen.push_back(50);
    });
    for (int i = 51; i < 100; ++i) PostToUi(target, [&, i] { seen.push_back(i); });
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 100; }, 10000));
  EXPECT_TRUE(allOnUi);
  EXPECT_TRUE(waited);
  EXPECT_EQ(sizeAtWait, 50);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(seen[i], i);
  EXPECT_TRUE(IsUiThread());
  EXPECT_FALSE(workerIsUi);
}

TEST_F(UiDispatchTest, PostToAReceiverDeletedMeanwhileIsDropped) {
  auto* doomed = new QObject;
  QPointer<QObject> guarded(doomed);
  QObject survivor;
  bool doomedRan = false, survivorRan = false;
  std::atomic<int> waitResult{-1};
  PostToUi(doomed, [&] { doomedRan = true; });
  std::promise<void> deleted;
  StartWorker([&, guarded, gone = deleted.get_future().share()] {
    gone.wait();
    PostToUi(guarded, [&] { doomedRan = true; });  // gone before the post
    waitResult = RunOnUiAndWait(guarded, [&] { doomedRan = true; }) ? 1 : 0;
    PostToUi(&survivor, [&] { survivorRan = true; });
  });
  delete doomed;  // before the UI thread got to the first post
  deleted.set_value();
  ASSERT_TRUE(QTest::qWaitFor([&] { return survivorRan; }, 10000));
  QCoreApplication::processEvents();
  EXPECT_FALSE(doomedRan);
  EXPECT_EQ(waitResult, 0);
}

TEST_F(UiDispatchTest, RunOnUiAndWaitGivesUpWhenShutdownBlocksTheUiThread) {
  QObject receiver;
  std::atomic<bool> ran{false};
  std::atomic<int> returned{-1};
  std::promise<void> calling;
  StartWorker([&] {
    calling.set_value();
    returned = RunOnUiAndWait(&receiver, [&] { ran = true; }) ? 1 : 0;
  });
  calling.get_future().wait();
  std::this_thread::sleep_for(50ms);  // most often the call is queued by now
  // The UI thread handles no events while it waits here; the worker must not wait forever.
  EXPECT_TRUE(ShutdownWorkers(5s));
  EXPECT_EQ(returned, 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST_F(UiDispatchTest, RunOnUiAndWaitOnUiThreadRunsAtOnce) {
  QObject receiver;
  bool ran = false;
  EXPECT_TRUE(RunOnUiAndWait(&receiver, [&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(RunOnUiAndWait(nullptr, [&] { ran = false; }));
  EXPECT_TRUE(ran);
}

// Answers the next message box with `button` and records what it showed.
struct BoxAnswer {
  QString title, text;
  int buttons = 0;
  bool plainText = false;
  QStringList captions;
};
void AnswerNextBox(QMessageBox::StandardButton button, std::shared_ptr<BoxAnswer> seen) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, button, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->buttons = static_cast<int>(box->standardButtons());
    seen->plainText = box->textFormat() == Qt::PlainText;
    for (QAbstractButton* b : box->buttons()) seen->captions.append(b->text());
    seen->captions.sort();
    poll->deleteLater();
    box->button(button)->click();
  });
  poll->start(20);
}

TEST_F(UiDispatchTest, MessageBoxShowsCaptionButtonsAndReturnsTheAnswer) {
  QtDialogs dialogs;
  auto seen = std::make_shared<BoxAnswer>();
  AnswerNextBox(QMessageBox::Cancel, seen);
  EXPECT_EQ(dialogs.Message("删除<b>全部</b>？", "提示", MessageButtons::OkCancel),
            MessageResult::Cancel);
  EXPECT_EQ(seen->title, "提示");
  EXPECT_EQ(seen->text, "删除<b>全部</b>？");
  EXPECT_TRUE(seen->plainText);
  EXPECT_EQ(seen->buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(seen->captions, (QStringList{"取消", "确定"}));
}

TEST_F(UiDispatchTest, MessageBoxFromWorkerShowsOnUiThreadWhileWorkerWaits) {
  QtDialogs dialogs;
  auto seen = std::make_shared<BoxAnswer>();
  AnswerNextBox(QMessageBox::Ok, seen);
  std::atomic<int> result{-1};
  StartWorker([&] { result = static_cast<int>(dialogs.Message("已完成", QString())); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 10000));
  EXPECT_EQ(result, static_cast<int>(MessageResult::Ok));
  EXPECT_EQ(seen->title, "信息：");
  EXPECT_EQ(seen->text, "已完成");
  EXPECT_EQ(seen->buttons, QMessageBox::Ok);
  EXPECT_EQ(seen->captions, QStringList{"确定"});
}

}  // namespace
}  // namespace qv
