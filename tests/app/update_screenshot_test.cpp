// The update's two faces as pictures: the balloon tip under the label
// "手工检测更新版本" after the automatic check, and the window "在线升级…"
// during a download. Set QV_UPDATE_SHOT to a folder to keep the pictures
// (run on a real display, for example under Xvfb with QT_QPA_PLATFORM=xcb).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "common/encoding.h"
#include "fakes/fake_tcp.h"
#include "fakes/fake_update_server.h"
#include "fakes/update_test_key.h"
#include "support/program_fixture.h"
#include "ui/balloon_tip.h"
#include "ui/update_window.h"
#include "update/update_state.h"
#include "update/version_check_controller.h"

namespace qv::test {
namespace {

void Keep(const char* name) {
  const QByteArray folder = qgetenv("QV_UPDATE_SHOT");
  if (folder.isEmpty()) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->grabWindow(0).save(QString::fromLocal8Bit(folder) + "/" + name));
}

class UpdateScreenshotTest : public ProgramFixture {};

TEST_F(UpdateScreenshotTest, BalloonAndWindowDuringADownload) {
  constexpr std::size_t kSize = 8u << 20;
  // A mirror that sends 40 % of the archive and then waits.
  FakeRawHttp mirror("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSize) + "\r\n\r\n" +
                         std::string(kSize * 2 / 5, 'x'),
                     6000);
  const PublishedUpdate update =
      PublishUpdate(std::string(kSize, 'x'), "quorvane-20150501.tar.gz", "20150501",
                    TestUpdatePrivateKey());
  const std::string local = "127.0.0.1:" + std::to_string(mirror.port());
  ServeUpdate(server_, update,
              "Quorvane 6.50|20150501|1. 监盘窗口可以同时看四只股票\r\n2. 修正了计算器的印花税|9",
              "电信主站|dx.example.com\r\n网通镜像|wt.example.com\r\n本地镜像|" + local);
  StartProgram();
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));

  app_->versionCheck->RunAutomaticVersionCheck();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().UpdateBalloon()->Text().isEmpty(); }, 5000));
  EXPECT_TRUE(Window().UpdateBalloon()->Text().endsWith("【点击我】立刻自动更新"));
  QTest::qWait(500);
  Keep("update-balloon.png");

  UpdateState& state = *app_->updateState;
  state.NewVersionDate = "20150501";
  state.tuning.download.stallTimeoutMs = 10000;
  state.tuning.connectTimer = [local](const ProbeTarget& t, std::chrono::milliseconds) {
    const std::string host = t.host + ":" + std::to_string(t.port);
    if (host == "dx.example.com:80") return std::optional<long>(120);
    if (host == local) return std::optional<long>(35);
    return std::optional<long>();
  };
  QToolTip::hideText();
  app_->versionCheck->OpenUpdateWindowTick();
  UpdateWindow* w = app_->versionCheck->Window();
  ASSERT_NE(w, nullptr);
  w->move(Window().geometry().center() - QPoint(127, 164));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->StartButton()->isEnabled(); }, 5000));
  QTest::mouseClick(w->StartButton(), Qt::LeftButton);
  // Two ticks of "时钟" with 40 % done.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->Percent()->text() == "已完成：40%"; }, 5000));
  EXPECT_EQ(w->Progress()->value(), 40);
  EXPECT_EQ(w->Status()->text(), "状态：正在下载更新中，请等待…");
  EXPECT_FALSE(w->ExitButton()->isEnabled());
  EXPECT_TRUE(w->Speed()->text().startsWith("下载速度："));
  QTest::qWait(300);
  Keep("update-window-downloading.png");
}

}  // namespace
}  // namespace qv::test
