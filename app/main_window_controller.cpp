#include "app/main_window_controller.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "platform/app_context.h"
#include "app/desktop_launcher.h"
#include "app/maker_hosts.h"
#include "platform/qt_paths.h"
#include "platform/shell_services.h"
#include "app/version.h"
#include "platform/dialogs.h"
#include "platform/window_timer.h"
#include "ui/bgr_color.h"
#include "ui/clickable_label.h"
#include "ui/clickable_line_edit.h"
#include "ui/main_window.h"
#include "ui/web_pane.h"

namespace qv {
namespace {

QString Url(const AppContext& ctx, const char* hostKey, const char* path) {
  return QString::fromStdString(MakerUrl(ctx.settings, hostKey, path));
}

}  // namespace

MainWindowController::MainWindowController(AppContext& context, MainWindow& window)
    : ctx_(context), window_(window) {
  window_.ShareLinkEdit()->setText(ShareLink());
  auto fallback = [this](const QString& url) { OpenInBrowser(url); };
  window_.DdxPane()->SetFallback(fallback);
  window_.FlashPane()->SetFallback(fallback);
  Connect();
}

MainWindowController::~MainWindowController() = default;

QString MainWindowController::ShareLink() const { return Url(ctx_, kHostDownload, "/download.htm"); }
QString MainWindowController::DdxPageUrl() const { return Url(ctx_, kHostSite, "/toolddx.htm"); }
QString MainWindowController::FlashPageUrl() const { return Url(ctx_, kHostSite, "/dzh.htm"); }

void MainWindowController::Connect() {
  auto button = [this](const char* name) {
    return window_.findChild<QPushButton*>(QString::fromUtf8(name));
  };
  auto link = [this](const char* name) {
    return window_.findChild<ClickableLabel*>(QString::fromUtf8(name));
  };

  connect(button("按钮2"), &QPushButton::clicked, this,
          [this] { window_.DdxPane()->Load(DdxPageUrl()); });
  connect(button("按钮4"), &QPushButton::clicked, this, [this] { window_.DdxPane()->Load({}); });
  connect(button("按钮_大智慧flash"), &QPushButton::clicked, this,
          [this] { window_.FlashPane()->Load(FlashPageUrl()); });
  connect(button("按钮_大智慧flash关闭"), &QPushButton::clicked, this,
          [this] { window_.FlashPane()->Load({}); });
  connect(button("按钮_最小化"), &QPushButton::clicked, this, &MainWindowController::HideToTray);
  connect(button("按钮_创建快捷方式"), &QPushButton::clicked, this,
          &MainWindowController::CreateDesktopShortcut);

  connect(link("超级链接框1"), &ClickableLabel::pressed, this,
          [this] { OpenInBrowser(Url(ctx_, kHostSite, "/")); });
  connect(link("超级链接框2"), &ClickableLabel::pressed, this,
          [this] { OpenInBrowser(FlashPageUrl()); });
  connect(link("超级链接框3"), &ClickableLabel::pressed, this,
          [this] { OpenInBrowser(Url(ctx_, kHostForum, "/")); });
  connect(link("超级链接框4"), &ClickableLabel::pressed, this, [this] {
    OpenInBrowser(Url(ctx_, kHostForum, "/dispbbs.asp?boardid=2&Id=12583"));
  });

  connect(window_.UpdateLabel(), &ClickableLabel::pressed, this,
          &MainWindowController::RunManualVersionCheck);
  connect(window_.ShareLinkEdit(), &ClickableLineEdit::leftPressed, this,
          &MainWindowController::CopyShareLink);

  window_.Timer(QStringLiteral("时钟_闪烁"))->SetHandler([this] { FlashUpdateLabel(); });
  window_.Timer(QStringLiteral("时钟5"))->SetHandler([this] { FinishCopyShareLink(); });
}

void MainWindowController::OpenInBrowser(const QString& url) {
  OpenUrlOrTell(ctx_.shell, ctx_.dialogs, url);
}

void MainWindowController::ResetFlashState() {
  flashToggle_ = 0;
  flashTicks_ = 0;
}

void MainWindowController::SetUpdateLabelColours(unsigned textBgr, unsigned backgroundBgr) {
  QLabel* label = window_.UpdateLabel();
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, BgrColor(textBgr));
  p.setColor(QPalette::Window, BgrColor(backgroundBgr));
  label->setPalette(p);
}

void MainWindowController::FlashUpdateLabel() {
  if (flashTicks_ > 20) {
    window_.Timer(QStringLiteral("时钟_闪烁"))->SetPeriod(0);
    return;
  }
  if (flashToggle_ == 1) {
    SetUpdateLabelColours(kBgrBlue, kBgrYellow);
    flashToggle_ = 0;
  } else {
    SetUpdateLabelColours(kBgrYellow, kBgrRed);
    flashToggle_ = 1;
  }
  ++flashTicks_;
}

void MainWindowController::RunManualVersionCheck() {
  if (manualCheck_) manualCheck_();
  window_.Timer(QStringLiteral("时钟_闪烁"))->SetPeriod(0);
  SetUpdateLabelColours(kBgrBlue, kBgrYellow);
}

void MainWindowController::HideToTray() {
  if (!ctx_.shell.TrayAvailable()) {
    // Without a notification area a hidden window could not come back:
    // minimise it to the task bar instead.
    window_.showMinimized();
    return;
  }
  window_.hide();
  if (!tray_) {
    tray_ = std::make_unique<QSystemTrayIcon>(window_.windowIcon());
    tray_->setToolTip(QString::fromUtf8(kProgramName));
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Context) {
                RestoreFromTray();
              }
            });
  }
  tray_->show();
}

void MainWindowController::RestoreFromTray() {
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  window_.show();
  window_.raise();
  window_.activateWindow();
  if (tray_) {
    tray_->hide();
    tray_.reset();
  }
}

void MainWindowController::CreateDesktopShortcut() {
  const QString folder = ctx_.shell.DesktopFolder();
  const std::string name = kProgramName;
  if (WriteDesktopLauncher(ToPath(folder), name, ctx_.paths.Executable())) {
    ctx_.dialogs.Message(QStringLiteral("已经成功在桌面创建了一个【Quorvane】快捷方式"),
                         QStringLiteral("成功"));
  } else {
    ctx_.dialogs.Message(
        QStringLiteral("无法在桌面创建【Quorvane】快捷方式，请检查桌面文件夹：") + folder,
        QStringLiteral("错误"));
  }
}

void MainWindowController::CopyShareLink() {
  ctx_.shell.SetClipboardText(window_.ShareLinkEdit()->text());
  window_.Timer(QStringLiteral("时钟5"))->SetPeriod(100);
}

void MainWindowController::FinishCopyShareLink() {
  if (auto* button = window_.findChild<QPushButton*>(QStringLiteral("按钮2"))) button->setFocus();
  window_.Timer(QStringLiteral("时钟5"))->SetPeriod(0);
  ctx_.dialogs.Message(QStringLiteral("下载地址已经在你剪辑板中，用【粘贴或CTRL+V】发送给您的朋友"),
                       QStringLiteral("提示"));
}

}  // namespace qv
