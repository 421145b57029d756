// The main window's own actions: flashing update label, notification area,
// desktop shortcut, share link, web panes and links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "app/desktop_launcher.h"
#include "common/file_io.h"
#include "fakes/fake_http_server.h"
#include "fakes/market_sim.h"
#include "main_window_fixture.h"
#include "platform/window_timer.h"
#include "ui/bgr_color.h"
#include "ui/clickable_label.h"
#include "ui/web_pane.h"

namespace qv::test {
namespace {

// Every test here starts with a running program. Most act through Click() on named controls, and
// some call the controller directly to avoid waiting for a timer.
class MainWindowActionsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
  }
  // The name must belong to an existing timer, since the pointer is dereferenced at once.
  WindowTimer& Timer(const char* name) { return *Window().Timer(QString::fromUtf8(name)); }
  // Reads the colours from the label's palette in the order text, background, the same order as in
  // the constants below.
  std::pair<std::uint32_t, std::uint32_t> UpdateColours() {
    const QPalette p = Window().UpdateLabel()->palette();
    return {ToBgr(p.color(QPalette::WindowText)), ToBgr(p.color(QPalette::Window))};
  }
  void Click(const char* name) { QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton); }
};

using Colours = std::pair<std::uint32_t, std::uint32_t>;  // text, background
const Colours kYellowOnRed{kBgrYellow, kBgrRed};
const Colours kBlueOnYellow{kBgrBlue, kBgrYellow};

// Odd ticks give yellow on red and even ticks blue on yellow. Tick 21 is odd, so the label ends in
// yellow on red; tick 22 stops the timer and leaves the colours as they are.
TEST_F(MainWindowActionsTest, FlashUpdateLabelChangesColours21TimesAndStopsAtThe22ndTick) {
  Timer("时钟_闪烁").SetPeriod(1000);  // as the version check starts it
  const Colours before = UpdateColours();
  for (int tick = 1; tick <= 21; ++tick) {
    // The ticks are called by hand, so the test does not have to wait a second for each.
    Controller().FlashUpdateLabel();
    EXPECT_EQ(UpdateColours(), tick % 2 == 1 ? kYellowOnRed : kBlueOnYellow) << tick;
    EXPECT_EQ(Timer("时钟_闪烁").Period(), 1000) << tick;
  }
  // The label did not start in the first flashing colours, so tick 1 made a visible change.
  EXPECT_NE(before, kYellowOnRed);
  Controller().FlashUpdateLabel();  // 22nd tick
  EXPECT_EQ(Timer("时钟_闪烁").Period(), 0);
  EXPECT_EQ(UpdateColours(), kYellowOnRed);
}

TEST_F(MainWindowActionsTest, PressOnUpdateLabelStartsCheckStopsFlashingBlueOnYellow) {
  int checks = 0;
  // Replaces the real check with a counter, so that the press can be counted without a version
  // request.
  Controller().SetManualVersionCheck([&] { ++checks; });
  Timer("时钟_闪烁").SetPeriod(1000);
  // One tick puts the label in yellow on red; otherwise the change to blue on yellow by the press
  // could not be told from a colour it already had.
  Controller().FlashUpdateLabel();
  ASSERT_EQ(UpdateColours(), kYellowOnRed);

  Click("标签_update");
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(Timer("时钟_闪烁").Period(), 0);
  EXPECT_EQ(UpdateColours(), kBlueOnYellow);
}

TEST_F(MainWindowActionsTest, HideToTrayAndRestoreByDoubleClickOrRightButton) {
  // Tells the fake shell to report a notification area, whatever the desktop running the test has.
  shell_->tray = true;
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));

  // The second pass also shows that the window can be hidden again after a restore, with a new
  // icon.
  for (auto restoreBy : {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context}) {
    Click("按钮_最小化");
    EXPECT_TRUE(Window().isHidden());
    // Fetched anew in each pass, because a restore removes the icon.
    QSystemTrayIcon* icon = Controller().TrayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), "Quorvane");
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_EQ(Timer("时钟4").Period(), 6000);  // the monitor goes on while hidden

    // The signal is emitted directly, as a test cannot click on the desktop's notification area.
    emit icon->activated(QSystemTrayIcon::Trigger);  // a single left click does nothing
    EXPECT_TRUE(Window().isHidden());
    EXPECT_NE(Controller().TrayIcon(), nullptr);

    // After this the old icon pointer must not be used again.
    emit icon->activated(restoreBy);
    EXPECT_TRUE(Window().isVisible()) << restoreBy;
    EXPECT_FALSE(Window().isMinimized()) << restoreBy;
    EXPECT_EQ(Controller().TrayIcon(), nullptr) << "the icon is removed on restore";
  }
}

TEST_F(MainWindowActionsTest, WithoutNotificationAreaHidingMinimisesSoTheWindowCanComeBack) {
  shell_->tray = false;
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  Click("按钮_最小化");
  EXPECT_TRUE(Window().isMinimized());
  EXPECT_EQ(Controller().TrayIcon(), nullptr);
  // Restoring has to work without an icon too, as in this case none was ever made.
  Controller().RestoreFromTray();
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().isMinimized());
}

TEST_F(MainWindowActionsTest, ShareLinkGoesToClipboardAndTheHintFollowsTheTimer) {
  Window().show();
  // A control has the focus only while its window is active, so the focus check further down
  // depends on this.
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  // A known old text shows that the press really replaces the clipboard's content.
  shell_->SetClipboardText("old");
  Window().Tabs()->setCurrentIndex(0);
  // The focus starts on another button, so finding it on the second one later proves that the
  // program moved it.
  Find<QWidget>("按钮4")->setFocus();

  // A press without a release is enough to copy the address and start the timer.
  QTest::mousePress(Find<QWidget>("编辑框2"), Qt::LeftButton);
  EXPECT_EQ(shell_->ClipboardText(), "http://www.quorvane.com/download.htm");
  EXPECT_EQ(Timer("时钟5").Period(), 100);
  EXPECT_TRUE(dialogs_.shown.empty()) << "the hint comes with the timer's tick";

  // The wait runs the event loop, which the timer needs to fire.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.shown.empty(); }, 2000));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "下载地址已经在你剪辑板中，用【粘贴或CTRL+V】发送给您的朋友");
  EXPECT_EQ(dialogs_.shown[0].caption, "提示");
  EXPECT_EQ(Timer("时钟5").Period(), 0);
  EXPECT_TRUE(Find<QWidget>("按钮2")->hasFocus());
  // 250 ms is longer than two periods of 100 ms, so a timer still running would have added a
  // second hint by then.
  QTest::qWait(250);
  EXPECT_EQ(dialogs_.shown.size(), 1u) << "one hint per press";
}

TEST_F(MainWindowActionsTest, DesktopShortcutIsALauncherForTheProgram) {
  Click("按钮_创建快捷方式");
  const std::filesystem::path file = ToPath(desktop_.path()) / "Quorvane.desktop";
  const std::optional<std::string> text = ReadFileBytes(file);
  ASSERT_TRUE(text.has_value());
  // The launcher must name the full path of the program in the fixture's directory.
  const std::string exe = (ProgramDir() / "quorvane").string();
  EXPECT_NE(text->find("Exec=\"" + exe + "\"\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("Name=Quorvane\n"), std::string::npos);
  // The file needs the owner's execute permission, as desktops may refuse to start a launcher
  // without it.
  EXPECT_NE(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "已经成功在桌面创建了一个【Quorvane】快捷方式");
  EXPECT_EQ(dialogs_.shown[0].caption, "成功");
}

TEST_F(MainWindowActionsTest, MissingDesktopFolderIsReportedAsAnError) {
  const QString missing = desktop_.path() + "/没有桌面";
  shell_ = std::make_unique<FakeShell>(missing);
  // The application and its context are built again so that they use the new shell and its missing
  // folder.
  app_.reset();
  ctx_.reset();
  Start();
  Click("按钮_创建快捷方式");
  // The folder must not be created on the way; the message names it instead.
  EXPECT_FALSE(std::filesystem::exists(ToPath(missing)));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].caption, "错误");
  EXPECT_TRUE(dialogs_.shown[0].text.contains(missing)) << qPrintable(dialogs_.shown[0].text);
}

TEST(DesktopLauncherTest, ExecQuotesAndEscapesThePath) {
  // Exec is escaped twice. Quoting puts a backslash before a dollar sign, a quote and a backslash,
  // and the file's string rules then double those backslashes: the dollar sign ends up with two in
  // front, and a single backslash becomes four. The percent sign is doubled because a single one
  // would start a field code.
  const std::string text = DesktopEntryText("Quorvane", "/opt/my $app/\"q\"\\50%/quorvane");
  EXPECT_NE(text.find("Exec=\"/opt/my \\\\$app/\\\\\"q\\\\\"\\\\\\\\50%%/quorvane\"\n"),
            std::string::npos)
      << text;
  // Path holds the directory without the program's name and gets the string rules only: the
  // backslash is doubled, while the dollar sign, quotes and percent sign stay as they are.
  EXPECT_NE(text.find("Path=/opt/my $app/\"q\"\\\\50%\n"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
}

// True when the browser engine's library is mapped into this process.
bool WebEngineLoaded() {
  // Linux lists the files mapped into the process here. When the list cannot be opened, the answer
  // is false.
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Waits until the pane's view shows `url` with the page's title `title`.
// Waits in an event loop: the engine's window-thread work runs as events, and
// QTest::qWaitFor's sleeps between its passes would slow every step of a load.
bool WaitForPage(WebPane* pane, const QString& url, const QString& title) {
  // A pane without a browser cannot show a page, so there is nothing to wait for.
  QWidget* view = pane->Browser();
  if (!view) return false;
  auto shown = [&] {
    // Url and title are read as named properties, which needs no header of the browser engine in
    // this test.
    return view->property("url").toUrl() == QUrl(url) && view->property("title").toString() == title;
  };
  QEventLoop loop;
  QTimer poll;
  // The address and the title must both match, as the address can change before the page has
  // loaded.
  QObject::connect(&poll, &QTimer::timeout, [&] { if (shown()) loop.quit(); });
  poll.start(2);
  // Ends the wait after 30 seconds at the latest. The condition is then tested once more, so a
  // load that did not finish returns false.
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  return shown();
}

class WebPaneTest : public MainWindowActionsTest {
 protected:
  void SetUp() override {
    // Calls the base fixture directly, since the SetUp in between would start the program before
    // the site is ready.
    MainWindowFixture::SetUp();
    market_.Attach(site_);
    Start();
    // The settings are reached through the context, which exists only after a first start. The
    // program is then started again, because it takes the hosts at start-up.
    ASSERT_TRUE(ctx_->settings.Write("hosts", "site", site_.host()));
    app_.reset();
    Start();
  }
  void TearDown() override {
    // The list is static, so one set by a test would otherwise still apply in the next.
    WebPane::SetModuleFiles({});
    MainWindowActionsTest::TearDown();
  }
  QString SiteUrl(const char* path) { return QString::fromStdString(site_.Url(path)); }

  FakeHttpServer site_;
  MarketSimulator market_{11};
};

TEST_F(WebPaneTest, ButtonsLoadOurPagesInThePanesAndBlankThem) {
#ifndef QV_WEB_MODULE_BUILT
  GTEST_SKIP() << "built without the browser module: the next test covers this build";
#endif
  // This looks at the whole process, so no earlier test in it may have left the engine loaded.
  EXPECT_FALSE(WebEngineLoaded()) << "start-up loaded the browser engine";
  EXPECT_EQ(Window().DdxPane()->Browser(), nullptr);
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));

  Click("按钮2");
  EXPECT_TRUE(WaitForPage(Window().DdxPane(), SiteUrl("/toolddx.htm"), "实时ddx"));
  EXPECT_TRUE(WebEngineLoaded());
  EXPECT_EQ(site_.RequestCount("/toolddx.htm"), 1u);
  // Saves a picture of the window when the variable names a file; otherwise the step is skipped.
  if (const QByteArray file = qgetenv("QV_PANE_SHOT"); !file.isEmpty()) {
    // What the screen shows (the view draws through the window system).
    QTest::qWait(500);
    EXPECT_TRUE(Window().screen()->grabWindow(Window().winId()).save(QString::fromLocal8Bit(file)));
  }
  // The browser has to be a child of the pane, or it would appear as a window of its own.
  EXPECT_EQ(Window().DdxPane()->Browser()->parentWidget(), Window().DdxPane());

  // The browser is kept and sent to a blank page. That load takes time too, so the test waits for
  // the address to change.
  Click("按钮4");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Window().DdxPane()->Browser()->property("url").toUrl() == QUrl("about:blank"); },
      10000));
  EXPECT_EQ(Window().DdxPane()->Address(), "");

  Window().Tabs()->setCurrentIndex(1);
  // Opening a page in the first pane made no browser in this one; it gets its own at the first
  // page.
  EXPECT_EQ(Window().FlashPane()->Browser(), nullptr);
  Click("按钮_大智慧flash");
  EXPECT_TRUE(WaitForPage(Window().FlashPane(), SiteUrl("/dzh.htm"), "大智慧flash"));
  EXPECT_TRUE(Window().FlashPane()->Browser()->isVisible());
  Click("按钮_大智慧flash关闭");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Window().FlashPane()->Browser()->property("url").toUrl() == QUrl("about:blank"); },
      10000));
  // With the module present, no page may be handed to the user's own browser.
  EXPECT_TRUE(shell_->opened.isEmpty());
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(WebPaneTest, WithoutTheBrowserModulePagesOpenInTheBrowser) {
  // The file does not exist, so loading the module fails and the pages go to the shell.
  WebPane::SetModuleFiles({ProgramDir().string().c_str() + QStringLiteral("/missing.so")});
  Click("按钮2");
  Click("按钮4");  // the blank page needs no browser
  Click("按钮_大智慧flash");
  Click("按钮_大智慧flash关闭");
  // Four clicks give two addresses, as the two that blank a pane open nothing.
  EXPECT_EQ(shell_->opened, (QStringList{SiteUrl("/toolddx.htm"), SiteUrl("/dzh.htm")}));
  EXPECT_EQ(Window().DdxPane()->Browser(), nullptr);
  EXPECT_EQ(Window().DdxPane()->Address(), "");
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MainWindowActionsTest, LinksOpenOurPagesInTheBrowser) {
  Click("超级链接框1");
  Click("超级链接框2");
  Click("超级链接框3");
  Click("超级链接框4");
  EXPECT_EQ(shell_->opened, (QStringList{"http://www.quorvane.com/",
                                         "http://www.quorvane.com/dzh.htm",
                                         "http://bbs.quorvane.com/",
                                         "http://bbs.quorvane.com/dispbbs.asp?boardid=2&Id=12583"}));
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MainWindowActionsTest, HostsOfOurPagesComeFromSectionHosts) {
  // Without the module the page address lands in shell_->opened, where it can be compared.
  WebPane::SetModuleFiles({ProgramDir().string().c_str() + QStringLiteral("/missing.so")});
  ASSERT_TRUE(ctx_->settings.Write("hosts", "site", "127.0.0.1:8123"));
  ASSERT_TRUE(ctx_->settings.Write("hosts", "forum", "localhost:9"));
  ASSERT_TRUE(ctx_->settings.Write("hosts", "download", "evil.example/x?"));  // not a host
  // The new hosts take effect with the next start.
  app_.reset();
  Start();
  Click("按钮2");
  Click("超级链接框3");
  // Put back by hand before the checks, because the setting outlives this test.
  WebPane::SetModuleFiles({});
  EXPECT_EQ(shell_->opened,
            (QStringList{"http://127.0.0.1:8123/toolddx.htm", "http://localhost:9/"}));
  // The download value has a "/" and a "?", so it is refused and the box keeps the built-in
  // address.
  EXPECT_EQ(Find<QLineEdit>("编辑框2")->text(), "http://www.quorvane.com/download.htm");
}

}  // namespace
}  // namespace qv::test
