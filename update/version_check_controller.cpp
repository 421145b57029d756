#include "update/version_check_controller.h"

#include <QLabel>

#include "update/build_config.h"
#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/ui_dispatch.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "ui/balloon_tip.h"
#include "ui/clickable_label.h"
#include "ui/main_window.h"
#include "ui/update_window.h"
#include "update/update_endpoints.h"
#include "update/update_state.h"
#include "update/update_window_controller.h"

namespace qv {
namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QString kCaption = QStringLiteral("消息");

}  // namespace

VersionCheckController::VersionCheckController(AppContext& context, MainWindow& window,
                                               std::shared_ptr<UpdateState> state)
    : ctx_(context), window_(window), state_(std::move(state)) {
  window_.Timer(QStringLiteral("时钟2"))->SetHandler([this] { OpenUpdateWindowTick(); });
}

VersionCheckController::~VersionCheckController() {
  if (updateWindow_) delete updateWindow_.data();
}

UpdateWindowController* VersionCheckController::WindowController() const {
  return updateWindow_ ? updateWindow_->findChild<UpdateWindowController*>() : nullptr;
}

void VersionCheckController::Present(std::function<void()> step) {
  pending_.push_back(std::move(step));
  if (presenting_) return;  // a box is open: this step follows when it closes
  presenting_ = true;
  while (!pending_.empty()) {
    std::function<void()> next = std::move(pending_.front());
    pending_.pop_front();
    next();
  }
  presenting_ = false;
}

void VersionCheckController::RunManualVersionCheck() {
  StartCheck(&VersionCheckController::ShowManualResult, true);
}

void VersionCheckController::RunAutomaticVersionCheck() {
  StartCheck(&VersionCheckController::ShowAutomaticResult, false);
}

void VersionCheckController::StartCheck(void (VersionCheckController::*show)(const VersionCheck&),
                                        bool clearFirst) {
  HttpClient* http = &ctx_.http;
  const std::string host = ctx_.settings.Host(kHostUpdate);
  QPointer<VersionCheckController> self(this);
  StartWorker([http, host, self, show, clearFirst] {
    if (clearFirst) {
      PostToUi(self, [self] {
        self->Present([self] {
          self->SetBalloon({});
          self->state_->NewVersionNote.clear();
        });
      });
    }
    const EndpointUrl url = ResolveEndpoint(UpdateEndpoint::VersionInfo, host);
    if (url.keyMismatch) {
      PostToUi(self, [self] {
        self->Present([self] { self->ctx_.dialogs.Message(QStringLiteral("密码错误，请核对！"), kCaption); });
      });
    }
    const std::string body = url.url.empty() ? std::string() : http->Get(url.url);
    const VersionCheck check = JudgeVersionReply(body, kBuildVersionDate);
    PostToUi(self, [self, show, check] {
      self->Present([self, show, check] { (self.data()->*show)(check); });
    });
  });
}

void VersionCheckController::SetBalloon(const std::string& text) {
  window_.UpdateBalloon()->Show(Q(text));
}

void VersionCheckController::ShowManualResult(const VersionCheck& check) {
  if (check.verdict != VersionVerdict::Newer) {
    ctx_.dialogs.Message(Q(ManualCheckMessage(check.verdict)), kCaption);
    return;
  }
  state_->NewVersionNote = check.info.note;
  SetBalloon(BalloonText(check.info));
  const MessageResult answer = ctx_.dialogs.Message(Q(QuestionText(check.info)),
                                                    QStringLiteral("提示"), MessageButtons::OkCancel);
  if (answer == MessageResult::Ok) StartUpdate(check.info.date);
}

void VersionCheckController::ShowAutomaticResult(const VersionCheck& check) {
  if (check.verdict != VersionVerdict::Newer) return;
  state_->NewVersionNote = check.info.note;
  SetBalloon(BalloonText(check.info));
  switch (AutomaticActionFor(check.info.mode)) {
    case AutomaticAction::StartUpdate:
      StartUpdate(check.info.date);
      break;
    case AutomaticAction::Ask:
      if (ctx_.dialogs.Message(Q(QuestionText(check.info)), QStringLiteral("提示"),
                               MessageButtons::OkCancel) == MessageResult::Ok) {
        StartUpdate(check.info.date);
      } else {
        SignalNewVersion();
      }
      break;
    case AutomaticAction::Signal:
      state_->NewVersionDate = check.info.date;
      SignalNewVersion();
      break;
    case AutomaticAction::Nothing:
      break;
  }
}

void VersionCheckController::StartUpdate(const std::string& date) {
  state_->NewVersionDate = date;
  window_.Timer(QStringLiteral("时钟2"))->SetPeriod(1000);
}

void VersionCheckController::SignalNewVersion() {
  window_.UpdateLabel()->setText(QStringLiteral("发现新版本-点击更新"));
  window_.Timer(QStringLiteral("时钟_闪烁"))->SetPeriod(1000);
}

void VersionCheckController::OpenUpdateWindowTick() {
  window_.Timer(QStringLiteral("时钟2"))->SetPeriod(0);
  if (updateWindow_) {
    updateWindow_->raise();
    updateWindow_->activateWindow();
    return;
  }
  updateWindow_ = new UpdateWindow(&window_);
  auto* controller = new UpdateWindowController(ctx_, *updateWindow_, state_);
  // Over the middle of the main window, as a dialog of it would open.
  updateWindow_->move(window_.geometry().center() -
                      QPoint(updateWindow_->width() / 2, updateWindow_->height() / 2));
  updateWindow_->show();
  controller->Open();
}

}  // namespace qv
