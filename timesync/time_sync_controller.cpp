#include "timesync/time_sync_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "calculator/calculator_tab.h"
#include "common/datetime.h"
#include "platform/app_context.h"
#include "timesync/daytime_reply.h"
#include "timesync/time_sync_rules.h"
#include "ui/first_show.h"
#include "ui/main_window.h"

namespace qv {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TimeSyncController::TimeSyncController(AppContext& context, MainWindow& window)
    : clock_(context.clock) {
  client_.setObjectName(QStringLiteral("客户1"));
  connect(&client_, &TcpClient::connected, this, &TimeSyncController::OnConnected);
  connect(&client_, &TcpClient::readyRead, this, [this] { OnTimeReply(); });
  connect(&client_, &TcpClient::disconnected, this, [this] { OnTimeReply(true); });
  connect(&client_, &TcpClient::errorOccurred, this, &TimeSyncController::OnSocketError);
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, &TimeSyncController::OnTimeout);
  // Nothing of it is built before the page is first opened.
  QWidget* page = window.PageByName(QString::fromUtf8(kCalculatorTabName));
  WhenFirstShown(page, [self = QPointer<TimeSyncController>(this), page] {
    if (!self) return;
    self->controls_ = BuildTimeSyncControls(page);
    connect(self->controls_.connect, &QPushButton::clicked, self, &TimeSyncController::ConnectTimeServer);
    connect(self->controls_.correct, &QPushButton::clicked, self, &TimeSyncController::CorrectSystemClock);
  });
}

TimeSyncController::~TimeSyncController() { EndConnection(); }

void TimeSyncController::SetTimeouts(int connectMs, int replyMs) {
  connectTimeoutMs_ = connectMs;
  replyTimeoutMs_ = replyMs;
}

void TimeSyncController::SetStatus(const char* text) {
  controls_.status->setText(QString::fromUtf8(text));
}

void TimeSyncController::EndConnection() {
  timeout_.stop();
  phase_ = Phase::Idle;
  received_.clear();
  // Nothing of the old connection arrives after this.
  client_.Abort();
}

void TimeSyncController::ConnectTimeServer() {
  if (!controls_.status) return;
  // Every click starts over.
  EndConnection();
  SetStatus(kStatusConnecting);
  controls_.difference->clear();

  const std::optional<ServerAddress> address =
      ParseServerAddress(controls_.server->currentText().toStdString());
  if (!address) {
    SetStatus(kStatusConnectFailed);
    return;
  }
  phase_ = Phase::Connecting;
  timeout_.start(connectTimeoutMs_);
  client_.ConnectToHost(address->host, address->port);
}

void TimeSyncController::OnConnected() {
  ConnectTime = clock_.Monotonic();
  SetStatus(kStatusConnected);
  phase_ = Phase::Waiting;
  timeout_.start(replyTimeoutMs_);
}

void TimeSyncController::OnSocketError() {
  if (phase_ == Phase::Connecting) {
    EndConnection();
    SetStatus(kStatusConnectFailed);
  } else if (phase_ == Phase::Waiting) {
    // The server closed or the line broke: what arrived is the reply.
    OnTimeReply(true);
  }
}

void TimeSyncController::OnTimeout() {
  const Phase phase = phase_;
  EndConnection();
  SetStatus(phase == Phase::Connecting ? kStatusConnectFailed : kStatusNoReply);
}

void TimeSyncController::OnTimeReply(bool closed) {
  if (phase_ != Phase::Waiting) return;
  received_ += client_.ReadAll();
  const std::string_view sofar(received_.constData(), static_cast<std::size_t>(received_.size()));
  const bool tooLong = sofar.size() > kDaytimeReplyLimit;
  if (!closed && !tooLong && !DaytimeReplyComplete(sofar)) return;

  const QByteArray reply = tooLong ? QByteArray() : received_;
  const bool empty = received_.isEmpty();
  EndConnection();
  if (empty) {
    SetStatus(kStatusNoReply);
    return;
  }
  ShowReply(reply);
}

void TimeSyncController::ShowReply(const QByteArray& reply) {
  using namespace std::chrono;
  const steady_clock::time_point arrived = clock_.Monotonic();
  const std::optional<sys_seconds> server =
      ParseDaytimeReply(std::string_view(reply.constData(), static_cast<std::size_t>(reply.size())));
  if (!server) {
    // Nothing of it is taken for a time.
    ServerTime.reset();
    controls_.serverTime->setText(QString::fromUtf8(kNoServerTime));
    SetStatus(kStatusBadReply);
    return;
  }
  ServerTime = ClockReading{system_clock::time_point(*server), arrived};
  controls_.serverTime->setText(Utf8(DateTimeText(ChinaTime(*server))));

  // Instants are compared, so the zone of the computer plays no part.
  const steady_clock::time_point now = clock_.Monotonic();
  const long long difference = WholeSeconds(clock_.Now() - ServerTime->At(now));
  const long long delay = ConnectTime ? WholeSeconds(now - *ConnectTime) : 0;
  controls_.status->setText(Utf8(DelayText(delay)));
  if (difference == 0) {
    SetStatus(kStatusExact);
    controls_.serverTime->setText(QString::fromUtf8(kNoServerTime));
    ServerTime.reset();
    return;
  }
  controls_.difference->setText(Utf8(DifferenceText(difference)));
}

void TimeSyncController::CorrectSystemClock() {
  if (!controls_.status) return;
  // One change at a time; the system may be asking the user for permission.
  if (correcting_) return;
  if (!ServerTime) {
    FinishCorrection(false);
    return;
  }
  correcting_ = true;
  const ClockReading reading = *ServerTime;
  QPointer<TimeSyncController> self(this);
  clock_.SetTime(reading, [self](bool set) {
    if (self) self->FinishCorrection(set);
  });
}

void TimeSyncController::FinishCorrection(bool set) {
  correcting_ = false;
  SetStatus(set ? kStatusCorrected : kStatusCorrectFailed);
  controls_.difference->clear();
  controls_.serverTime->setText(QString::fromUtf8(kNoServerTime));
  ServerTime.reset();
}

}  // namespace qv
