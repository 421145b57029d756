// The whole road of an update through the real widgets and the real
// updater: a program of version 20150403 finds 20150501 on our fake update
// server, asks, opens the window, measures the mirrors, downloads the
// signed archive, restarts; the next start hands over to the updater
// "更新", which installs a small stand-in program and starts it. Spoiled
// archives end with the old program started, whole.
#include <gtest/gtest.h>
#include <spawn.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "common/settings.h"
#include "fakes/fake_update_server.h"
#include "fakes/update_test_key.h"
#include "platform/window_timer.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "ui/update_window.h"
#include "update/archive_pack.h"
#include "update/update_state.h"
#include "update/updater_blob.h"
#include "update/version_check_controller.h"

extern char** environ;

namespace qv::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kName = "quorvane-20150501.tar.gz";
constexpr const char* kOldProgram =
    "#!/bin/sh\necho old > \"$(dirname \"$0\")/started.txt\"\n";
const char* const kDataFiles[] = {"zxg.data", "dm.data", "desktop.data", "jsb.data", "xgzs.data"};

// Starts `program` behind a shell that ends 0.3 s later: to the updater it
// is the program that started it and then ended.
bool StartBehindEndingParent(const fs::path& program) {
  pid_t pid = 0;
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                  const_cast<char*>("\"$0\" & sleep 0.3"), const_cast<char*>(path.c_str()),
                  nullptr};
  return posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) == 0;
}

class UpdateEndToEndTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    const std::string standin = ReadFileBytes(QV_UPDATE_STANDIN).value_or("");
    ASSERT_FALSE(standin.empty());
    ASSERT_TRUE(WriteTarGz(packed_ / kName, {{"quorvane", standin, PackEntry::Kind::File, "", 0755},
                                             {"readme.txt", "new version"}}));
    standin_ = standin;
    release_ = PublishUpdate(*ReadFileBytes(packed_ / kName), kName, "20150501",
                             TestUpdatePrivateKey());
    ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "quorvane", kOldProgram));
    fs::permissions(ProgramDir() / "quorvane", fs::perms::owner_all);
    for (const char* f : {"zxg.data", "desktop.data", "xgzs.data"}) {
      ASSERT_TRUE(WriteFileAtomic(ProgramDir() / f, std::string("the user's ") + f + "\r\n"));
    }
  }

  // The next start of the program in the same directory (the restart).
  void StartAgain() {
    app_.reset();
    ctx_.reset();
    shell_->startHook = StartBehindEndingParent;
    ctx_ = std::make_unique<AppContext>(ProgramDir(), "quorvane",
                                        AppServices{*curlHttp_, dialogs_, *shell_});
    app_ = StartApplication(*ctx_);
  }
  std::map<std::string, std::string> DataFiles() {
    std::map<std::string, std::string> files;
    for (const char* f : kDataFiles) files[f] = FileBytes(f);
    return files;
  }
  bool WaitStarted(const std::string& marker) {
    return QTest::qWaitFor([&] { return FileBytes("started.txt") == marker; }, 15000);
  }
  std::string Setting(const char* key) { return ctx_->settings.Read("通用部分", key); }
  // As a download that passed its check leaves the directory.
  void Downloaded(const PublishedUpdate& u) {
    ASSERT_TRUE(WriteFileAtomic(ProgramDir() / kName, u.archive));
    ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "update.manifest", u.manifest));
    ASSERT_TRUE(WriteFileAtomic(ProgramDir() / "update.sig", u.signature));
    ctx_->settings.Write("通用部分", "远程版本号", "20150501");
    ctx_->settings.Write("通用部分", "更新压缩文件", kName);
  }
  void ExpectOldProgramStarted() {
    EXPECT_TRUE(app_->handedOff);
    EXPECT_TRUE(WaitStarted("old\n"));
    EXPECT_EQ(FileBytes("quorvane"), kOldProgram);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fs::exists(ProgramDir() / kName); }, 5000));
    EXPECT_FALSE(fs::exists(ProgramDir() / "readme.txt"));
  }

  TempDir packed_{"qv-e2e-archive"};
  std::string standin_;
  PublishedUpdate release_;
};

TEST_F(UpdateEndToEndTest, FindsDownloadsRestartsAndInstallsTheNewProgram) {
  ServeUpdate(server_, release_, "Quorvane 6.50|20150501|修正了若干问题|1",
              "电信|a.test:1\r\n网通|b.test:2\r\n本地|" + server_.host());
  StartProgram();
  const std::string self = server_.host();
  app_->updateState->tuning.connectTimer = [self](const ProbeTarget& t, std::chrono::milliseconds) {
    const std::string host = t.host + ":" + std::to_string(t.port);
    if (host == "a.test:1") return std::optional<long>(120);
    if (host == self) return std::optional<long>(80);
    return std::optional<long>();
  };
  dialogs_.answers = {MessageResult::Ok};

  // 时钟1 runs the check, the question is answered OK, 时钟2 opens the window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return app_->versionCheck->Window() != nullptr; }, 6000));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].caption, "提示");
  UpdateWindow* w = app_->versionCheck->Window();
  EXPECT_EQ(w->Description()->text(), "修正了若干问题");
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->StartButton()->isEnabled(); }, 5000));
  QTreeWidget* list = w->Mirrors();
  EXPECT_EQ(list->topLevelItem(0)->text(2), "120ms");
  EXPECT_EQ(list->topLevelItem(1)->text(2), "无法连接");
  EXPECT_EQ(list->topLevelItem(2)->text(2), "80ms");
  EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);

  QTest::mouseClick(w->StartButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shell_->endedWith.empty(); }, 10000));
  EXPECT_EQ(w->Status()->text(), "状态：升级成功,退出登陆器后重新启动…");
  ASSERT_EQ(shell_->started, std::vector<fs::path>{ProgramDir() / "quorvane"});
  EXPECT_EQ(Setting("远程版本号"), "20150501");
  const std::map<std::string, std::string> data = DataFiles();

  StartAgain();
  EXPECT_TRUE(app_->handedOff);
  EXPECT_EQ(shell_->started.back(), ProgramDir() / kUpdaterFileName);
  EXPECT_EQ(FileBytes(kUpdaterFileName), std::string(BuiltInUpdater()));
  ASSERT_TRUE(WaitStarted("new 20150501\n"));
  EXPECT_EQ(FileBytes("quorvane"), standin_);
  EXPECT_EQ(FileBytes("readme.txt"), "new version");
  EXPECT_EQ(DataFiles(), data);
  for (const char* f : {kName, "update.manifest", "update.sig"}) EXPECT_FALSE(fs::exists(ProgramDir() / f)) << f;
  EXPECT_EQ(Setting("判断"), "");
  EXPECT_EQ(ctx_->settings.Read("hosts", "update"), server_.host());
}

TEST_F(UpdateEndToEndTest, SpoiledArchivesStartTheOldProgramWhole) {
  struct Case {
    const char* what;
    std::function<void(PublishedUpdate&)> spoil;
  } cases[] = {
      {"tampered", [](PublishedUpdate& u) { u.archive[u.archive.size() / 2] ^= 1; }},
      {"replayed older", [this](PublishedUpdate& u) {
         u = PublishUpdate(u.archive, kName, "20150301", TestUpdatePrivateKey());
       }},
      {"unsigned", [](PublishedUpdate& u) { u.signature.clear(); }},
  };
  StartProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ProgramDir() / "started.txt");
    PublishedUpdate u = release_;
    c.spoil(u);
    Downloaded(u);
    const std::map<std::string, std::string> data = DataFiles();
    StartAgain();
    ExpectOldProgramStarted();
    EXPECT_EQ(DataFiles(), data);
  }
}

TEST_F(UpdateEndToEndTest, NoHandOverWithoutTheArchiveOrANewerVersion) {
  StartProgram();
  Downloaded(release_);
  fs::remove(ProgramDir() / kName);
  StartAgain();
  EXPECT_FALSE(app_->handedOff);
  EXPECT_EQ(Window().Timer("时钟1")->Period(), 1000);

  Downloaded(release_);
  ctx_->settings.Write("通用部分", "远程版本号", "20150403");
  StartAgain();
  EXPECT_FALSE(app_->handedOff);
  EXPECT_FALSE(fs::exists(ProgramDir() / kUpdaterFileName));
}

}  // namespace
}  // namespace qv::test
