// The tab "相关指数" through its widgets: the start-up refresh of "时钟6",
// "刷新列表", the file kept against bad answers, the selection showing the
// note and the chart, and late charts dropped.
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "infoviews/index_controller.h"
#include "infoviews/info_views_feature.h"
#include "support/program_fixture.h"
#include "support/test_pictures.h"
#include "support/worker_wait.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

class IndexTabTest : public ProgramFixture {
 protected:
  // The list file with chart addresses on the fake server.
  std::string ListBytes(const std::string& extra = {}) {
    const std::string url = server_.Url("/chart/");
    return EncodeGb18030("道琼斯|" + url + "dji.png|美国股市\r\n" +
                         "只有两段|" + url + "x.png\n" +
                         "纳斯达克|" + url + "ixic.png|科技股|第四段\n" +
                         "原油|" + url + "oil.png|\n" + extra);
  }

  void StartOnTab(ProgramOptions options = {}) {
    StartProgram(options);
    Window().show();
    Window().Tabs()->setCurrentIndex(Window().FindTabByName("相关指数"));
    ASSERT_NE(Controls().list, nullptr);
  }

  const IndexTabControls& Controls() { return app_->infoViews->Indices().Controls(); }
  QStringList Items() {
    QStringList items;
    for (int i = 0; i < Controls().list->count(); ++i) items << Controls().list->item(i)->text();
    return items;
  }
  void Select(int row) {
    QListWidget* list = Controls().list;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
  }
  QSize PictureSize() {
    const QPixmap p = Controls().picture->pixmap();
    return p.isNull() ? QSize() : p.size();
  }
  bool WorkersDone() { return WaitForWorkers(); }
};

TEST_F(IndexTabTest, StartUpRefreshListsThreeFieldLinesAndSelectionShowsNoteAndChart) {
  server_.Serve("/xgzs.txt", ListBytes());
  server_.Serve("/chart/dji.png", PngBytes(40, 30, Qt::red), "image/png");
  server_.Serve("/chart/ixic.png", FakeErrorPage(200), "text/html");
  StartOnTab();
  // "时钟6" fires once about a second after start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().list->count() > 0; }, 5000));
  EXPECT_EQ(Items(), (QStringList{"道琼斯", "纳斯达克"}));
  EXPECT_EQ(FileBytes("xgzs.data"), ListBytes());
  EXPECT_EQ(app_->infoViews->Indices().Entries()[1].note, "科技股");

  Select(0);
  EXPECT_EQ(Controls().note->text(), "美国股市");
  ASSERT_TRUE(QTest::qWaitFor([&] { return PictureSize() == QSize(40, 30); }, 5000));
  // An error page instead of the picture empties the box.
  Select(1);
  EXPECT_EQ(Controls().note->text(), "科技股");
  ASSERT_TRUE(QTest::qWaitFor([&] { return PictureSize().isEmpty(); }, 5000));
  EXPECT_EQ(server_.RequestCount("/chart/ixic.png"), 1u);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(IndexTabTest, BadAnswersKeepTheGoodFile) {
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "xgzs.data", ListBytes()));
  server_.Serve("/xgzs.txt", "<html><body>维护中</body></html>", "text/html");
  StartOnTab();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount("/xgzs.txt") == 1; }, 5000));
  ASSERT_TRUE(WorkersDone());
  EXPECT_EQ(Items(), (QStringList{"道琼斯", "纳斯达克"}));

  for (FakeFailure failure : {FakeFailure::NotFound, FakeFailure::CloseConnection}) {
    server_.SetFailure(failure, "/xgzs.txt");
    QTest::mouseClick(Controls().refresh, Qt::LeftButton);
    ASSERT_TRUE(WorkersDone());
    EXPECT_EQ(FileBytes("xgzs.data"), ListBytes());
    EXPECT_EQ(Items(), (QStringList{"道琼斯", "纳斯达克"}));
  }
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(IndexTabTest, RefreshEmptiesTheSelectionAndDropsTheLateChart) {
  server_.Serve("/xgzs.txt", ListBytes("美元|" + server_.Url("/chart/usd.png") + "|汇率\n"));
  server_.Serve("/chart/dji.png", PngBytes(40, 30, Qt::red), "image/png");
  server_.Serve("/chart/usd.png", PngBytes(60, 20, Qt::blue), "image/png");
  ProgramOptions options;
  options.limits.totalTimeoutMs = 1500;
  StartOnTab(options);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().list->count() == 3; }, 5000));
  Select(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return PictureSize() == QSize(40, 30); }, 5000));

  // The chart of the next selection is still on its way when the list is
  // refreshed; its answer (a time-out, which would empty the box) must not
  // reach the box: the old picture and the new note stay.
  server_.SetFailure(FakeFailure::Hang, "/chart/usd.png");
  Select(2);
  EXPECT_EQ(Controls().note->text(), "汇率");
  QTest::mouseClick(Controls().refresh, Qt::LeftButton);
  ASSERT_TRUE(WorkersDone());
  EXPECT_EQ(Controls().list->count(), 3);
  EXPECT_EQ(Controls().list->currentRow(), -1);
  EXPECT_EQ(PictureSize(), QSize(40, 30));
  EXPECT_EQ(Controls().note->text(), "汇率");
}

TEST_F(IndexTabTest, NoFileAndNoAnswerLeaveTheListEmpty) {
  server_.SetFailure(FakeFailure::ServerError, "/xgzs.txt");
  StartOnTab();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount("/xgzs.txt") == 1; }, 5000));
  ASSERT_TRUE(WorkersDone());
  EXPECT_EQ(Controls().list->count(), 0);
  EXPECT_EQ(FileBytes("xgzs.data"), "<missing>");
  EXPECT_TRUE(dialogs_.shown.empty());
}

}  // namespace
}  // namespace qv::test
