// The update window through its real widgets: the sources from our fake
// update server, the speed test, the choice of a mirror, the download with
// its check, and what ends up in the program directory and the settings.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "common/settings.h"
#include "fakes/fake_update_server.h"
#include "fakes/update_test_key.h"
#include "platform/window_timer.h"
#include "support/program_fixture.h"
#include "ui/update_window.h"
#include "update/update_state.h"
#include "update/update_window_controller.h"
#include "update/version_check_controller.h"

namespace qv::test {
namespace {

constexpr const char* kName = "quorvane-20150501.tar.gz";

class UpdateWindowTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    archive_ = std::string(200000, 'a') + "tail";
  }

  // Publishes `update` on the fake server with the mirrors of `mirrors`, and
  // connect times by mirror host (missing: unreachable).
  void Publish(const PublishedUpdate& update, const std::string& mirrors,
               std::map<std::string, long> times) {
    ServeUpdate(server_, update, "Quorvane|20150501|说明|1", mirrors);
    times_ = std::move(times);
  }
  PublishedUpdate Signed(const std::string& version = "20150501") {
    return PublishUpdate(archive_, kName, version, TestUpdatePrivateKey());
  }
  std::string Self() const { return "本机|" + server_.host() + "\r\n"; }

  // The update begins as the version check starts it: "时钟2" ticks.
  void Open() {
    if (!app_) StartProgram();
    UpdateState& state = *app_->updateState;
    state.NewVersionNote = "说明\r\n第二行";
    state.NewVersionDate = "20150501";
    state.tuning.download.stallTimeoutMs = 1000;
    state.tuning.connectTimer = [this](const ProbeTarget& t, std::chrono::milliseconds) {
      const auto it = times_.find(t.host + ":" + std::to_string(t.port));
      return it == times_.end() ? std::optional<long>() : std::optional<long>(it->second);
    };
    app_->versionCheck->OpenUpdateWindowTick();
    ASSERT_NE(W(), nullptr);
  }
  UpdateWindow* W() { return app_->versionCheck->Window(); }
  UpdateWindowController& C() { return *app_->versionCheck->WindowController(); }
  QString Status() { return W()->Status()->text(); }
  bool WaitStatus(const char* text) {
    return QTest::qWaitFor([&] { return Status() == QString::fromUtf8(text); }, 5000);
  }
  bool WaitReady() { return WaitStatus("状态：选择1个最快的服务器，点击升级按钮…"); }
  QString Cell(int row, int column) { return W()->Mirrors()->topLevelItem(row)->text(column); }
  int SelectedRow() {
    return W()->Mirrors()->indexOfTopLevelItem(W()->Mirrors()->currentItem());
  }
  std::string Setting(const char* key) { return ctx_->settings.Read("通用部分", key); }
  void ClickStart() { QTest::mouseClick(W()->StartButton(), Qt::LeftButton); }
  bool WaitEnded() {
    return QTest::qWaitFor([&] { return W()->ExitButton()->isEnabled(); }, 8000);
  }
  void ExpectNothingKept() {
    EXPECT_EQ(Status(), "状态：下载文件失败,请退出重新更新…");
    EXPECT_EQ(W()->Percent()->text(), "已完成：0%");
    EXPECT_EQ(W()->Progress()->value(), 0);
    EXPECT_FALSE(std::filesystem::exists(ProgramDir() / kName));
    EXPECT_FALSE(std::filesystem::exists(ProgramDir() / (std::string(kName) + ".part")));
    EXPECT_EQ(Setting("远程版本号"), "");
    EXPECT_EQ(Setting("更新压缩文件"), "");
    EXPECT_TRUE(shell_->endedWith.empty());
  }

  std::string archive_;
  std::map<std::string, long> times_;
};

TEST_F(UpdateWindowTest, WindowAndItsColumns) {
  Publish(Signed(), Self(), {});
  Open();
  EXPECT_EQ(W()->windowTitle(), "在线升级…");
  EXPECT_EQ(W()->size(), QSize(255, 328));
  EXPECT_EQ(W()->Description()->text(), "说明\r\n第二行");
  EXPECT_EQ(W()->Percent()->text(), "等候指令……");
  EXPECT_EQ(W()->StartButton()->text(), "点击->开始升级");
  EXPECT_FALSE(W()->StartButton()->isEnabled());
  QHeaderView* header = W()->Mirrors()->header();
  EXPECT_EQ(W()->Mirrors()->headerItem()->text(0), "升级服务器列表");
  EXPECT_EQ(W()->Mirrors()->headerItem()->text(2), "速度(ms)");
  EXPECT_EQ(header->sectionSize(0), 150);
  EXPECT_EQ(header->sectionSize(1), 0);
  EXPECT_EQ(header->sectionSize(2), 60);
  // A drag on the header's section edge changes nothing.
  W()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W()));
  const QPoint edge(header->sectionViewportPosition(0) + 150, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
  QTest::mouseMove(header->viewport(), edge + QPoint(40, 0));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
  EXPECT_EQ(header->sectionSize(0), 150);
  EXPECT_EQ(header->sectionSize(1), 0);
  ASSERT_TRUE(WaitReady());
}

TEST_F(UpdateWindowTest, SpeedTestShowsTimesAndPreselectsTheFastest) {
  struct Case {
    std::map<std::string, long> times;
    std::vector<QString> cells;
    int selected;
    const char* chosen;
  } cases[] = {
      {{{"a:1", 120}, {"c:3", 80}}, {"120ms", "无法连接", "80ms"}, 2, "c:3"},
      {{{"a:1", 80}, {"b:2", 90}, {"c:3", 80}}, {"80ms", "90ms", "80ms"}, 0, "a:1"},  // a tie keeps the first
      {{}, {"无法连接", "无法连接", "无法连接"}, 0, ""},
  };
  for (const Case& c : cases) {
    Publish(Signed(), "甲|a:1\r\n乙|b:2\r\n丙|c:3", c.times);
    Open();
    ASSERT_TRUE(WaitReady());
    ASSERT_EQ(W()->Mirrors()->topLevelItemCount(), 3);
    EXPECT_EQ(Cell(0, 0), "甲");
    EXPECT_EQ(Cell(1, 1), "b:2");
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, 2), c.cells[row]) << row;
    EXPECT_EQ(SelectedRow(), c.selected);
    EXPECT_EQ(C().ChosenMirror, c.chosen);
    EXPECT_TRUE(W()->StartButton()->isEnabled());
    EXPECT_EQ(C().ArchiveName, kName);
    W()->close();
    QTest::qWait(10);
  }
}

TEST_F(UpdateWindowTest, MissingOrBadSourcesLeaveOnlyExit) {
  struct Case {
    std::string name;  // empty: no archive-name reply
    bool mirrors;
    const char* status;
  } cases[] = {
      {"", true, "状态：升级包没有发现,请退出…"},
      {"../x", true, "状态：升级包没有发现,请退出…"},
      {"C:\\x.zip", true, "状态：升级包没有发现,请退出…"},
      {"zxg.data", true, "状态：升级包没有发现,请退出…"},
      {kName, false, "状态：升级服务器没有发现,请退出…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Publish(Signed(), Self(), {});
    if (c.name.empty()) {
      server_.SetFailure(FakeFailure::NotFound, "/update.txt");
    } else {
      server_.SetFailure(FakeFailure::None, "/update.txt");
      server_.Serve("/update.txt", c.name);
    }
    server_.SetFailure(c.mirrors ? FakeFailure::None : FakeFailure::ErrorPage, "/mirrors.txt");
    Open();
    EXPECT_TRUE(WaitStatus(c.status));
    QTest::qWait(50);
    EXPECT_EQ(Status(), QString::fromUtf8(c.status));
    EXPECT_FALSE(W()->StartButton()->isEnabled());
    EXPECT_TRUE(W()->ExitButton()->isEnabled());
    W()->close();
    QTest::qWait(10);
  }
}

TEST_F(UpdateWindowTest, SignedDownloadBecomesTheArchiveAndRestarts) {
  const PublishedUpdate update = Signed();
  Publish(update, Self(), {{server_.host(), 5}});
  ASSERT_TRUE(WriteFileAtomic(ProgramDir() / kName, "an old file of that name"));
  Open();
  ASSERT_TRUE(WaitReady());
  ClickStart();
  EXPECT_FALSE(W()->ExitButton()->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shell_->endedWith.empty(); }, 8000));

  EXPECT_EQ(Status(), "状态：升级成功,退出登陆器后重新启动…");
  EXPECT_EQ(W()->Sizes()->text(), "文件总大小:200004 已成功下载：200004");
  EXPECT_EQ(W()->Percent()->text(), "已完成：100%");
  EXPECT_EQ(W()->Progress()->value(), 100);
  EXPECT_EQ(FileBytes(kName), archive_);
  EXPECT_EQ(FileBytes("update.manifest"), update.manifest);
  EXPECT_EQ(FileBytes("update.sig"), update.signature);
  EXPECT_FALSE(std::filesystem::exists(ProgramDir() / (std::string(kName) + ".part")));
  EXPECT_EQ(Setting("远程版本号"), "20150501");
  EXPECT_EQ(Setting("更新压缩文件"), kName);
  ASSERT_EQ(shell_->started.size(), 1u);
  EXPECT_EQ(shell_->started[0], ProgramDir() / "quorvane");
  EXPECT_EQ(shell_->endedWith, std::vector<int>{0});
}

TEST_F(UpdateWindowTest, RefusedDownloadsKeepNothing) {
  struct Case {
    const char* what;
    std::function<void(PublishedUpdate&)> spoil;
  } cases[] = {
      {"one flipped byte", [](PublishedUpdate& u) { u.archive[1000] ^= 1; }},
      {"cut short", [](PublishedUpdate& u) { u.archive.resize(u.archive.size() / 2); }},
      {"larger than announced", [](PublishedUpdate& u) { u.archive += "more"; }},
      {"unsigned", [](PublishedUpdate& u) { u.signature.clear(); }},
      {"signed by another key", [](PublishedUpdate& u) {
         Ed25519Key other{};
         other[3] = 9;
         u.signature = SignHex(other, u.manifest);
       }},
      {"a replayed older version", [this](PublishedUpdate& u) { u = Signed("20150301"); }},
      {"another archive's manifest", [this](PublishedUpdate& u) {
         const PublishedUpdate other = PublishUpdate(archive_, "other.tar.gz", "20150501",
                                                     TestUpdatePrivateKey());
         u.manifest = other.manifest;
         u.signature = other.signature;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PublishedUpdate update = Signed();
    c.spoil(update);
    Publish(update, Self(), {{server_.host(), 5}});
    if (update.signature.empty()) server_.SetFailure(FakeFailure::NotFound, "/update.sig");
    Open();
    ASSERT_TRUE(WaitReady());
    ClickStart();
    ASSERT_TRUE(WaitEnded());
    ExpectNothingKept();
    server_.SetFailure(FakeFailure::None, "/update.sig");
    W()->close();
    QTest::qWait(10);
  }
}

TEST_F(UpdateWindowTest, ADownloadThatNeverBeginsAsksForAnotherMirror) {
  Publish(Signed(), Self(), {{server_.host(), 5}});
  server_.SetFailure(FakeFailure::NotFound, std::string("/") + kName);
  Open();
  ASSERT_TRUE(WaitReady());
  ClickStart();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(Status(), "状态：更新失败,请选择其他服务器下载…");
  EXPECT_EQ(W()->Percent()->text(), "已完成：0%");
  EXPECT_TRUE(W()->StartButton()->isEnabled());
  EXPECT_EQ(Setting("更新压缩文件"), "");
}

TEST_F(UpdateWindowTest, AClickedRowIsTheMirrorOfTheDownload) {
  FakeHttpServer other;
  const PublishedUpdate update = Signed();
  Publish(update, "快|" + server_.host() + "\r\n慢|" + other.host(),
          {{server_.host(), 5}, {other.host(), 50}});
  server_.SetFailure(FakeFailure::NotFound, std::string("/") + kName);
  other.Serve(std::string("/") + kName, update.archive);
  Open();
  ASSERT_TRUE(WaitReady());
  ASSERT_EQ(SelectedRow(), 0);
  W()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W()));
  QTreeWidget* list = W()->Mirrors();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->topLevelItem(1)).center());
  EXPECT_EQ(C().ChosenMirror, other.host());
  ClickStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shell_->endedWith.empty(); }, 8000));
  EXPECT_EQ(other.RequestCount(std::string("/") + kName), 1u);
  EXPECT_EQ(FileBytes(kName), archive_);
}

}  // namespace
}  // namespace qv::test
