#pragma once
// Resolving a host for TCP and starting non-blocking connects. No Qt.
#include <sys/socket.h>

#include <string>
#include <vector>

namespace qv {

// One address of a host, as the resolver gives it.
struct TcpAddress {
  int family = 0;
  int protocol = 0;
  sockaddr_storage address{};
  socklen_t length = 0;
};

// The addresses of `host` (a name, or an IPv4 or IPv6 literal) for a TCP
// connection to `port`, in the resolver's order; empty when it does not
// resolve. Looking up a name blocks: run it on a worker. With `numericOnly`
// a name is not looked up (empty result) and the call never blocks.
std::vector<TcpAddress> ResolveTcp(const std::string& host, int port, bool numericOnly = false);

// Starts a non-blocking connect to `address`. Returns the socket (non-
// blocking, closed on exec), or -1 when the connect failed at once. While
// `pending` is true the connect is still under way: wait until the socket is
// writable, then ask TcpConnectError.
int StartTcpConnect(const TcpAddress& address, bool& pending);

// The outcome of a pending connect whose socket became writable: 0 when it
// is connected, otherwise the error number.
int TcpConnectError(int fd);

}  // namespace qv
