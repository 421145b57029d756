#pragma once
// A TCP client on the window thread's event loop, for protocols where the
// server talks and the client listens. A name is resolved on a worker (an
// address literal at once), then each address is tried in turn with a
// non-blocking connect; what the server sends is collected as it arrives.
// Signals come from the event loop, never from inside a call. Nothing of an
// attempt arrives after Abort, after a new ConnectToHost or once the client
// is gone. There is no time-out of its own: the caller keeps the time.
#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tcp_connect.h"

namespace qv {

class TcpClient : public QObject {
  Q_OBJECT
 public:
  explicit TcpClient(QObject* parent = nullptr);
  // Closes the connection.
  ~TcpClient() override;

  // Starts over: ends any earlier attempt or connection, then connects to
  // `host` (a name, or an IPv4 or IPv6 literal without brackets) on `port`.
  void ConnectToHost(const std::string& host, int port);
  // Takes what has arrived so far.
  QByteArray ReadAll();
  // Closes the socket and drops what arrived; no signal of it follows.
  void Abort();

 signals:
  void connected();
  // New bytes for ReadAll.
  void readyRead();
  // The server closed the connection (after readyRead for its last bytes).
  void disconnected();
  // The host did not resolve, no address took the connection, or the
  // connection broke.
  void errorOccurred();

 private:
  void OnResolved(std::vector<TcpAddress> addresses);
  void ConnectNext();
  void OnWritable();
  void OnConnected();
  void OnReadable();
  void Watch(QSocketNotifier::Type type);
  void DropNotifier();
  void CloseSocket();

  // Counts the attempts; a result of an earlier one is dropped.
  std::uint64_t attempt_ = 0;
  std::vector<TcpAddress> addresses_;
  std::size_t next_ = 0;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QByteArray received_;
};

}  // namespace qv
