#include "platform/tcp_client.h"

#include <QPointer>
#include <unistd.h>

#include <cerrno>

#include "platform/ui_dispatch.h"
#include "platform/worker.h"

namespace qv {

TcpClient::TcpClient(QObject* parent) : QObject(parent) {}

TcpClient::~TcpClient() { CloseSocket(); }

void TcpClient::ConnectToHost(const std::string& host, int port) {
  Abort();
  const std::uint64_t attempt = attempt_;
  QPointer<TcpClient> self(this);
  std::vector<TcpAddress> literal = ResolveTcp(host, port, /*numericOnly=*/true);
  if (!literal.empty()) {
    QMetaObject::invokeMethod(this, [self, attempt, found = std::move(literal)]() mutable {
      if (self && self->attempt_ == attempt) self->OnResolved(std::move(found));
    }, Qt::QueuedConnection);
    return;
  }
  StartWorker([self, attempt, host, port] {
    std::vector<TcpAddress> found = ResolveTcp(host, port);
    PostToUi(self, [self, attempt, found = std::move(found)]() mutable {
      if (self && self->attempt_ == attempt) self->OnResolved(std::move(found));
    });
  });
}

QByteArray TcpClient::ReadAll() {
  QByteArray bytes;
  bytes.swap(received_);
  return bytes;
}

void TcpClient::Abort() {
  ++attempt_;
  CloseSocket();
  addresses_.clear();
  next_ = 0;
  received_.clear();
}

void TcpClient::DropNotifier() {
  if (!notifier_) return;
  // It may be the notifier whose signal is running now.
  notifier_->setEnabled(false);
  notifier_->deleteLater();
  notifier_ = nullptr;
}

void TcpClient::CloseSocket() {
  DropNotifier();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void TcpClient::Watch(QSocketNotifier::Type type) {
  notifier_ = new QSocketNotifier(fd_, type, this);
  if (type == QSocketNotifier::Write) {
    connect(notifier_, &QSocketNotifier::activated, this, &TcpClient::OnWritable);
  } else {
    connect(notifier_, &QSocketNotifier::activated, this, &TcpClient::OnReadable);
  }
}

void TcpClient::OnResolved(std::vector<TcpAddress> addresses) {
  addresses_ = std::move(addresses);
  next_ = 0;
  ConnectNext();
}

void TcpClient::ConnectNext() {
  while (next_ < addresses_.size()) {
    bool pending = false;
    fd_ = StartTcpConnect(addresses_[next_++], pending);
    if (fd_ < 0) continue;
    if (pending) {
      Watch(QSocketNotifier::Write);
    } else {
      OnConnected();
    }
    return;
  }
  addresses_.clear();
  emit errorOccurred();
}

void TcpClient::OnWritable() {
  const int error = TcpConnectError(fd_);
  DropNotifier();
  if (error == 0) {
    OnConnected();
    return;
  }
  ::close(fd_);
  fd_ = -1;
  ConnectNext();
}

void TcpClient::OnConnected() {
  addresses_.clear();
  Watch(QSocketNotifier::Read);
  emit connected();
}

void TcpClient::OnReadable() {
  const std::uint64_t attempt = attempt_;
  QPointer<TcpClient> self(this);
  bool arrived = false;
  // A bounded share per wake-up, so a flood cannot hold the event loop.
  for (int round = 0; round < 16; ++round) {
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      received_.append(chunk, static_cast<qsizetype>(n));
      arrived = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The end of the connection: closed by the server, or broken.
    const bool closed = n == 0;
    CloseSocket();
    if (arrived) {
      emit readyRead();
      if (!self || attempt_ != attempt) return;
    }
    if (closed) {
      emit disconnected();
    } else {
      emit errorOccurred();
    }
    return;
  }
  if (arrived) emit readyRead();
}

}  // namespace qv
