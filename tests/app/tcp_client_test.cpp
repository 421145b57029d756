// The TCP client of the window thread against servers on this machine: what
// arrives in pieces and in bulk, a server that closes at once, a refused
// port, an IPv6 literal, and that nothing of an attempt arrives once it was
// aborted, replaced or its client deleted.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_daytime_server.h"
#include "fakes/fake_tcp.h"
#include "platform/tcp_client.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// What a client signals, in order; the bytes of each readyRead are taken.
struct Recorder {
  explicit Recorder(TcpClient& client) {
    QObject::connect(&client, &TcpClient::connected, [this] { events.push_back("connected"); });
    QObject::connect(&client, &TcpClient::readyRead, [this, &client] {
      if (events.empty() || events.back() != "data") events.push_back("data");
      data += client.ReadAll().toStdString();
    });
    QObject::connect(&client, &TcpClient::disconnected, [this] { events.push_back("disconnected"); });
    QObject::connect(&client, &TcpClient::errorOccurred, [this] { events.push_back("error"); });
  }
  bool Ended() const {
    return !events.empty() && (events.back() == "disconnected" || events.back() == "error");
  }
  bool WaitEnded() { return QTest::qWaitFor([this] { return Ended(); }, 5000); }

  std::vector<std::string> events;
  std::string data;
};

using Events = std::vector<std::string>;

TEST(TcpClientTest, ReadsWhatTheServerSendsUntilItCloses) {
  struct Case {
    const char* host;
    std::size_t filler;  // bytes before the text
    const char* text;
    std::size_t piece;
  } cases[] = {
      {"127.0.0.1", 0, "\n60000 23-02-25 12:00:00 00 0 0  45.0 UTC(NIST) * \n", 9},
      {"localhost", 0, "a name, looked up on a worker", 0},
      {"127.0.0.1", 300 * 1024, "end", 0},  // more than one wake-up reads
  };
  for (const Case& c : cases) {
    const std::string reply = std::string(c.filler, 'x') + c.text;
    SCOPED_TRACE(c.host + std::string(" ") + std::to_string(reply.size()));
    FakeDaytimeServer server;
    server.SetReply(reply, c.piece, 20ms);
    TcpClient client;
    Recorder recorder(client);
    client.ConnectToHost(c.host, server.Port());
    EXPECT_TRUE(recorder.events.empty()) << "no signal from inside the call";
    ASSERT_TRUE(recorder.WaitEnded());
    EXPECT_EQ(recorder.events, (Events{"connected", "data", "disconnected"}));
    EXPECT_EQ(recorder.data, reply);
    EXPECT_EQ(server.Connections(), 1);
  }
}

TEST(TcpClientTest, ServerClosingWithoutDataAndARefusedPort) {
  FakeDaytimeServer server;
  server.SetReply("");
  TcpClient client;
  Recorder recorder(client);
  client.ConnectToHost("127.0.0.1", server.Port());
  ASSERT_TRUE(recorder.WaitEnded());
  EXPECT_EQ(recorder.events, (Events{"connected", "disconnected"}));
  EXPECT_TRUE(client.ReadAll().isEmpty());

  // The same client starts over on a port where nothing listens.
  recorder.events.clear();
  client.ConnectToHost("127.0.0.1", ClosedPort());
  ASSERT_TRUE(recorder.WaitEnded());
  EXPECT_EQ(recorder.events, (Events{"error"}));
}

TEST(TcpClientTest, ConnectsToAnIPv6Literal) {
  const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    GTEST_SKIP() << "no IPv6 loopback here";
  }
  TcpClient client;
  Recorder recorder(client);
  client.ConnectToHost("::1", ntohs(address.sin6_port));
  const bool connected = QTest::qWaitFor([&] { return !recorder.events.empty(); }, 5000);
  ::close(listener);
  ASSERT_TRUE(connected);
  EXPECT_EQ(recorder.events, (Events{"connected"}));
}

TEST(TcpClientTest, AbortInsideASlotEndsTheSignalsOfTheAttempt) {
  FakeDaytimeServer server;
  server.SetReply("line\n");
  TcpClient client;
  Recorder recorder(client);
  // As a reader does that has its line: the close after the bytes is not reported.
  QObject::connect(&client, &TcpClient::readyRead, [&client] { client.Abort(); });
  client.ConnectToHost("127.0.0.1", server.Port());
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() >= 2; }, 5000));
  QTest::qWait(200);
  EXPECT_EQ(recorder.events, (Events{"connected", "data"}));
  EXPECT_EQ(recorder.data, "line\n");
}

// Nothing of an attempt arrives once it is aborted, replaced by a new one or
// its client is gone: while its name is looked up, while its connect hangs,
// and once connected with data waiting.
TEST(TcpClientTest, NothingArrivesAfterAbortANewAttemptOrDeletion) {
  enum class End { Abort, NewAttempt, Delete };
  for (End end : {End::Abort, End::NewAttempt, End::Delete}) {
    for (int stage = 0; stage < 3; ++stage) {
      SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(end) << ", stage " << stage);
      FakeDaytimeServer server;  // answers at once
      FakeBlackHole hole;
      auto client = std::make_unique<TcpClient>();
      Recorder recorder(*client);
      if (stage == 0) {
        client->ConnectToHost("localhost", server.Port());  // the name is still being looked up
      } else if (stage == 1) {
        client->ConnectToHost("127.0.0.1", hole.port());
        QTest::qWait(100);  // the connect hangs
      } else {
        server.SetReply("late bytes", 1, 50ms);  // still sending for half a second
        client->ConnectToHost("127.0.0.1", server.Port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.events.empty(); }, 5000));
        QTest::qWait(60);
      }
      const Events before = recorder.events;
      const std::string dataBefore = recorder.data;

      FakeDaytimeServer next;
      next.SetReply("next");
      if (end == End::Abort) {
        client->Abort();
      } else if (end == End::NewAttempt) {
        client->ConnectToHost("127.0.0.1", next.Port());
      } else {
        client.reset();
      }
      QTest::qWait(stage == 2 ? 600 : 300);
      if (end == End::NewAttempt) {
        ASSERT_TRUE(recorder.WaitEnded());
        Events expected = before;
        expected.insert(expected.end(), {"connected", "data", "disconnected"});
        EXPECT_EQ(recorder.events, expected);
        EXPECT_EQ(recorder.data, dataBefore + "next");
      } else {
        EXPECT_EQ(recorder.events, before);
        EXPECT_EQ(recorder.data, dataBefore);
      }
      if (stage == 0) {
        EXPECT_EQ(server.Connections(), 0) << "the looked-up address was not used";
      }
    }
  }
}

}  // namespace
}  // namespace qv
