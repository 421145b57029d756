#pragma once
// A real SMTP server for tests: aiosmtpd (tests/support/smtp_server.py) on
// 127.0.0.1 on a free port, with STARTTLS or implicit TLS under a
// certificate made for 127.0.0.1 by the test, and login. What it received
// is read back from its log.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace qv::test {

#ifndef QV_TEST_SMTP_SERVER
#error "QV_TEST_SMTP_SERVER names tests/support/smtp_server.py"
#endif

// Debian's aiosmtpd belongs to the system's interpreter.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

class LocalSmtpServer {
 public:
  enum class Mode { kStartTls, kImplicitTls, kPlain, kStall, kCloseInData };


  // One line of the server's log: "auth" or "mail" and its fields.
  struct Event {
    std::string kind;
    std::map<std::string, std::string> fields;
    const std::string& operator[](const std::string& name) const {
      static const std::string empty;
      auto it = fields.find(name);
      return it == fields.end() ? empty : it->second;
    }
  };

  // Logs in "user" with "secret"; refuses `rejectRecipient` with 550; offers
  // LOGIN and PLAIN, or `onlyMechanism` alone.
  explicit LocalSmtpServer(Mode mode = Mode::kStartTls, const std::string& rejectRecipient = "",
                           const std::string& onlyMechanism = "") {
    dir_ = MakeTempDir();
    log_ = dir_ / "smtp.log";
    std::vector<std::string> args = {kSystemPython, QV_TEST_SMTP_SERVER, "--mode",
                                     ModeName(mode), "--log", log_.string(),
                                     "--login", "user", "--password", "secret"};
    if (!rejectRecipient.empty()) {
      args.push_back("--reject-rcpt");
      args.push_back(rejectRecipient);
    }
    if (!onlyMechanism.empty()) {
      args.push_back("--only-mechanism");
      args.push_back(onlyMechanism);
    }
    if (mode == Mode::kStartTls || mode == Mode::kImplicitTls) {
      const Certificate& c = TestCertificate();
      args.insert(args.end(), {"--cert", c.cert.string(), "--key", c.key.string()});
    }
    Spawn(args);
  }

  ~LocalSmtpServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  LocalSmtpServer(const LocalSmtpServer&) = delete;
  LocalSmtpServer& operator=(const LocalSmtpServer&) = delete;

  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // The certificate the server shows; it is its own CA.
  static std::string CaFile() { return TestCertificate().cert.string(); }

  std::vector<Event> Events() const {
    std::vector<Event> events;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      Event e;
      std::getline(fields, e.kind, '\t');
      std::string field;
      while (std::getline(fields, field, '\t')) {
        const auto eq = field.find('=');
        e.fields[field.substr(0, eq)] = Unhex(field.substr(eq + 1));
      }
      events.push_back(std::move(e));
    }
    return events;
  }
  std::vector<Event> Events(const std::string& kind) const {
    std::vector<Event> out;
    for (Event& e : Events()) {
      if (e.kind == kind) out.push_back(std::move(e));
    }
    return out;
  }

  // A port on 127.0.0.1 where nothing listens (bound, then released).
  static int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
  }

 private:
  struct Certificate {
    std::filesystem::path dir, cert, key;
    ~Certificate() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };

  static const Certificate& TestCertificate() {
    static Certificate c = [] {
      Certificate made;
      made.dir = MakeTempDir();
      made.cert = made.dir / "cert.pem";
      made.key = made.dir / "key.pem";
      const std::string cmd =
          "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
          " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
          made.key.string() + "' -out '" + made.cert.string() + "' 2>/dev/null";
      if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make a cert");
      return made;
    }();
    return c;
  }

  static std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-smtp-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  static const char* ModeName(Mode m) {
    switch (m) {
      case Mode::kStartTls: return "starttls";
      case Mode::kImplicitTls: return "implicit";
      case Mode::kPlain: return "plain";
      case Mode::kStall: return "stall";
      case Mode::kCloseInData: return "close-in-data";
    }
    return "starttls";
  }

  static std::string Unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
  }

  void Spawn(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) {
      pid_ = -1;
      throw std::runtime_error("could not start the SMTP server");
    }
    // The first line is the port.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        throw std::runtime_error("the SMTP server did not start");
      }
      char buf[64];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("the SMTP server ended at start");
      line.append(buf, static_cast<std::size_t>(n));
    }
    port_ = std::stoi(line);
  }

  std::filesystem::path dir_;
  std::filesystem::path log_;
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
};

}  // namespace qv::test
