// One SendMail through the mail tab to a real SMTP server on 127.0.0.1
// (aiosmtpd with STARTTLS and login): the time from the click to the result
// line, and the longest wait of the window thread meanwhile.
//
//   qv_bench_mail [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/startup.h"
#include "common/encoding.h"
#include "common/file_io.h"
#include "mail/mail_controller.h"
#include "platform/app_context.h"
#include "platform/curl_http_client.h"
#include "platform/curl_smtp_client.h"
#include "platform/qt_paths.h"
#include "platform/worker.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/fake_shell.h"
#include "tests/support/local_smtp_server.h"
#include "ui/main_window.h"

#include "event_gap.h"

namespace qv {
namespace {

void BM_SendMailWithStartTls(benchmark::State& state) {
  test::LocalSmtpServer server;
  QTemporaryDir dir;
  const std::string hosts = "[hosts]\r\nsmtp=" + server.Address() + "\r\n";
  if (!WriteFileAtomic(ToPath(dir.path()) / "lvdlq.ini", EncodeGb18030(hosts))) {
    state.SkipWithError("no settings file");
    return;
  }
  CurlHttpClient http;
  test::FakeDialogs dialogs;
  test::FakeShell shell;
  AppContext ctx(ToPath(dir.path()), "quorvane", {http, dialogs, shell});
  std::unique_ptr<MainApplication> app = StartApplication(ctx);
  MailController& mail = *app->mail;
  mail.SetSmtpClient(std::make_shared<CurlSmtpClient>(
      SmtpLimits{2000, 4000, test::LocalSmtpServer::CaFile()}));
  const MailTabControls& c = mail.Controls();
  c.sender->setText("user@example.cn");
  c.recipient->setText("13800000000@139.com");
  c.password->setText("secret");
  c.subject->setText(QStringLiteral("万科A最新价格：10.5"));
  c.body->setPlainText(QStringLiteral("万科A最新价格：10.5 2015-04-03 14:05:09"));

  double worstGap = 0;
  double idleGap = 0;
  int failed = 0;
  QObject::connect(&mail, &MailController::mailFinished, [&](bool sent) { failed += !sent; });
  for (auto _ : state) {
    QElapsedTimer took;
    took.start();
    worstGap = std::max(worstGap, bench::RunEventLoopUntil([&] { return !mail.Sending(); },
                                                           [&] { mail.SendMail(); })
                                      .longestMs);
    const qint64 elapsed = took.nsecsElapsed();
    // The same loop with nothing to do, as long as the sending took.
    state.PauseTiming();
    QElapsedTimer idle;
    idle.start();
    idleGap = std::max(
        idleGap,
        bench::RunEventLoopUntil([&] { return idle.nsecsElapsed() >= elapsed; }).longestMs);
    state.ResumeTiming();
  }
  if (failed > 0) state.SkipWithError("a sending failed");
  if (server.Events("mail").size() != static_cast<std::size_t>(state.iterations())) {
    state.SkipWithError("the server did not receive every mail");
  }
  state.counters["longest_gap_ms"] = worstGap;
  state.counters["idle_longest_gap_ms"] = idleGap;
}
BENCHMARK(BM_SendMailWithStartTls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qv
