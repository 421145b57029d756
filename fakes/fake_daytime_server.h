#pragma once
// A Daytime (RFC 867) server on 127.0.0.1, on a port of its own: every
// connection gets one line in the format of the NIST Internet Time Service,
// then the server closes it. For faults it can instead stall (accept and
// send nothing), send bytes of the test's choosing, possibly in pieces, or
// leave its port closed.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class FakeDaytimeServer {
 public:
  // Starts listening at once.
  FakeDaytimeServer();
  ~FakeDaytimeServer();
  FakeDaytimeServer(const FakeDaytimeServer&) = delete;
  FakeDaytimeServer& operator=(const FakeDaytimeServer&) = delete;

  std::uint16_t Port() const;
  // "127.0.0.1:<port>", as typed into the server box.
  std::string Address() const;

  // Answers with this machine's clock plus `offset` (the default: 0).
  void SetOffset(std::chrono::milliseconds offset);
  // Answers with this time, whatever the clock says.
  void SetTime(std::chrono::sys_seconds time);
  // Answers with exactly `bytes`; with `piece` > 0 in pieces of that many
  // bytes, `pause` apart.
  void SetReply(std::string bytes, std::size_t piece = 0,
                std::chrono::milliseconds pause = std::chrono::milliseconds(0));
  // Accepts and sends nothing; the connection stays open until the client
  // closes it or the server ends.
  void SetStall(bool stall);
  // Stops accepting and ends open connections: the port refuses
  // connections from now on.
  void Close();

  // Stops accepting and fills the port's queue of waiting connections: a
  // new connection then hangs in its handshake, as with a host that does
  // not answer.
  void StallHandshakes();

  // Connections accepted so far.
  int Connections() const;

  // NIST's line for `time`: "\nJJJJJ YR-MO-DA HH:MM:SS TT L H msADV UTC(NIST) OTM\n".
  static std::string NistLine(std::chrono::sys_seconds time);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace qv
