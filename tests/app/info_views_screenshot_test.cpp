// The tab "相关指数", the news window and the chart window against the
// market simulator's answers (its index list, feed and chart pictures), as
// pictures: each shows its content within its bounds. Set QV_INFO_SHOT to a
// file name prefix to keep the pictures (-indices.png, -news.png,
// -charts.png).
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>

#include "fakes/market_sim.h"
#include "fakes/sim_charts.h"
#include "infoviews/chart_controller.h"
#include "infoviews/index_controller.h"
#include "infoviews/info_views_feature.h"
#include "infoviews/news_controller.h"
#include "ui/chart_window.h"
#include "ui/news_window.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

void Keep(QWidget* w, const char* suffix) {
  const QByteArray prefix = qgetenv("QV_INFO_SHOT");
  if (prefix.isEmpty()) return;
  EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(prefix) + QString::fromUtf8(suffix), "PNG"));
}

class InfoViewsScreenshotTest : public WatchEditFixture {};

TEST_F(InfoViewsScreenshotTest, IndicesNewsAndChartsShowTheSimulatorsAnswers) {
  MarketSimulator sim(11);
  sim.Attach(server_);
  AttachChartImages(server_);
  stopDownload_ = false;
  Start("sh600000|浦发银行|7.85|3000|\r\nsz000002|万科A|9.1|500|\r\nsh601318|中国平安|45|100|",
        std::nullopt, "newsfeed=" + server_.host() + "\r\nchart=" + server_.host() + "\r\n");

  // Indices: the list from "/xgzs.txt", the first one's chart and note.
  Window().Tabs()->setCurrentIndex(Window().FindTabByName("相关指数"));
  const IndexTabControls& tab = app_->infoViews->Indices().Controls();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.list && tab.list->count() == 6; }, 5000));
  tab.list->setCurrentRow(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.picture->pixmap().isNull(); }, 5000));
  EXPECT_EQ(tab.note->text(), "美国道琼斯工业平均指数，30家大型公司");
  EXPECT_TRUE(tab.picture->rect().contains(QRect(QPoint(0, 0), tab.picture->pixmap().size())));
  Keep(&Window(), "-indices.png");

  // News of the second stock.
  Window().Tabs()->setCurrentIndex(Window().FindTabByName("我的自选股"));
  ClickRow(2);
  QTest::mouseClick(app_->infoViews->NewsBox(), Qt::LeftButton);
  NewsWindow* news = app_->infoViews->News().Window();
  ASSERT_NE(news, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return news->List()->topLevelItemCount() == 50; }, 5000));
  const QFontMetrics metrics(news->List()->font());
  for (int i = 0; i < 50; ++i) {
    const QString date = news->List()->topLevelItem(i)->text(kNewsColumnDate);
    EXPECT_LE(metrics.horizontalAdvance(date) + 6, news->List()->columnWidth(kNewsColumnDate))
        << date.toStdString();
    EXPECT_TRUE(news->List()->topLevelItem(i)->text(kNewsColumnTitle).contains("万科A"));
  }
  QTest::qWait(100);
  Keep(news, "-news.png");

  // Charts of the same stock, both pictures inside their boxes.
  QTest::mouseClick(app_->infoViews->ChartBox(), Qt::LeftButton);
  ChartWindow* charts = app_->infoViews->Charts().Window();
  ASSERT_NE(charts, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !charts->IntradayBox()->pixmap().isNull() && !charts->DailyBox()->pixmap().isNull(); },
      5000));
  EXPECT_EQ(charts->IntradayBox()->pixmap().size(), QSize(360, 222));
  EXPECT_EQ(charts->DailyBox()->pixmap().size(), QSize(360, 224));
  for (QWidget* w : charts->findChildren<QWidget*>()) {
    if (w->parentWidget() == charts) {
      EXPECT_TRUE(charts->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
  }
  QTest::qWait(100);
  Keep(charts, "-charts.png");
  news->close();
  charts->close();
}

}  // namespace
}  // namespace qv::test
