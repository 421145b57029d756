#pragma once
// The handlers of the clock correction under "【网络校时】": "[1].连接"
// reads a Daytime server, shows its time in China time, the difference to
// the local clock and the network delay; "[2].校对" then sets the clock to
// the server's time. The connection runs on the window's event loop, so the
// window answers while a server is slow.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <optional>

#include "platform/system_clock.h"
#include "platform/tcp_client.h"
#include "timesync/time_sync_tab.h"

namespace qv {

struct AppContext;
class MainWindow;

// How long a connection attempt and then the server's line may take.
inline constexpr int kTimeServerConnectTimeoutMs = 5000;
inline constexpr int kTimeServerReplyTimeoutMs = 5000;

class TimeSyncController : public QObject {
  Q_OBJECT
 public:
  TimeSyncController(AppContext& context, MainWindow& window);
  ~TimeSyncController() override;

  // Null until the page is first shown.
  const TimeSyncControls& Controls() const { return controls_; }
  // Shorter time-outs for tests.
  void SetTimeouts(int connectMs, int replyMs);

  // The handlers run only once the controls exist.
  // The click of "按钮_连接": a new connection to the host of "组合框1".
  void ConnectTimeServer();
  // Data from the server (`closed`: the server ended the connection). The
  // line is handled once it is whole, or when the server closes.
  void OnTimeReply(bool closed = false);
  // The click of "按钮_校对".
  void CorrectSystemClock();

 private:
  enum class Phase { Idle, Connecting, Waiting };

  void OnConnected();
  void OnSocketError();
  void OnTimeout();
  void ShowReply(const QByteArray& reply);
  void FinishCorrection(bool set);
  void EndConnection();
  void SetStatus(const char* text);

  SystemClock& clock_;
  TimeSyncControls controls_;
  TcpClient client_{this};  // 客户1
  Phase phase_ = Phase::Idle;
  QByteArray received_;
  QTimer timeout_;
  int connectTimeoutMs_ = kTimeServerConnectTimeoutMs;
  int replyTimeoutMs_ = kTimeServerReplyTimeoutMs;

  // When the connection succeeded (monotonic).
  std::optional<std::chrono::steady_clock::time_point> ConnectTime;
  // The server's time of the last reply and when it arrived; empty when
  // "服务器时间" holds no time.
  std::optional<ClockReading> ServerTime;
  bool correcting_ = false;
};

}  // namespace qv
