#include "update/update_window_controller.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <system_error>

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/numbers.h"
#include "platform/app_context.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/http_download.h"
#include "platform/shell_services.h"
#include "platform/tcp_probe.h"
#include "platform/ui_dispatch.h"
#include "platform/window_timer.h"
#include "platform/worker.h"
#include "ui/update_window.h"
#include "update/build_config.h"
#include "update/update_endpoints.h"
#include "update/update_manifest.h"
#include "update/update_state.h"
#include "update/version_reply.h"

namespace qv {
namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString Whole(double x) { return Q(NumberToText(RoundHalfAway(x, 0))); }

// The body of one of our addresses, empty on any failure. A key that does
// not match is reported (on the window thread) and gives no address.
std::string FetchEndpoint(HttpClient& http, UpdateEndpoint endpoint, const std::string& host,
                          const QPointer<UpdateWindowController>& self, AppContext* ctx) {
  const EndpointUrl url = ResolveEndpoint(endpoint, host);
  if (url.keyMismatch) {
    PostToUi(self, [ctx] { ctx->dialogs.Message(QStringLiteral("密码错误，请核对！"), QStringLiteral("消息")); });
  }
  return url.url.empty() ? std::string() : http.Get(url.url);
}

void RemoveFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The plain archive attribute: a read-only file is made writable first.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove(file, ec);
}

}  // namespace

UpdateWindowController::UpdateWindowController(AppContext& context, UpdateWindow& window,
                                               std::shared_ptr<UpdateState> state)
    : QObject(&window), ctx_(context), window_(window), state_(std::move(state)) {
  setObjectName(QStringLiteral("UpdateWindowController"));
  Connect();
}

void UpdateWindowController::Connect() {
  connect(window_.Mirrors(), &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ChosenMirror = item->text(1).toStdString(); });
  connect(window_.StartButton(), &QPushButton::clicked, this,
          &UpdateWindowController::StartArchiveDownload);
  connect(window_.ExitButton(), &QPushButton::clicked, &window_, &QWidget::close);
  window_.ProgressTimer()->SetHandler([this] { ShowProgress(); });
}

void UpdateWindowController::Open() {
  DownloadStarted = false;
  window_.Description()->setText(Q(state_->NewVersionNote));
  window_.ProgressTimer()->SetPeriod(1000);
  FetchUpdateSources();
}

void UpdateWindowController::SetStatus(const QString& text) { window_.Status()->setText(text); }

void UpdateWindowController::FetchUpdateSources() {
  HttpClient* http = &ctx_.http;
  AppContext* ctx = &ctx_;
  const std::string host = ctx_.settings.Host(kHostUpdate);
  const UpdateTuning tuning = state_->tuning;
  QPointer<UpdateWindowController> self(this);
  StartWorker([http, ctx, host, tuning, self] {
    PostToUi(self, [self] { self->SetStatus(QStringLiteral("状态：正在获得服务器列表信息,请等待…")); });

    const std::string nameBody = FetchEndpoint(*http, UpdateEndpoint::ArchiveName, host, self, ctx);
    const std::string name = DecodeGb18030(nameBody);
    if (!IsValidServerBody(nameBody) || !IsValidArchiveName(name)) {
      PostToUi(self, [self] { self->SetStatus(QStringLiteral("状态：升级包没有发现,请退出…")); });
      return;
    }
    // The signed manifest of the archive: checked when the download ends.
    std::string manifest = FetchEndpoint(*http, UpdateEndpoint::Manifest, host, self, ctx);
    std::string signature = FetchEndpoint(*http, UpdateEndpoint::Signature, host, self, ctx);
    if (manifest.size() > kMaxManifestBytes) manifest.clear();
    if (signature.size() > kMaxManifestBytes) signature.clear();
    PostToUi(self, [self, name, manifest, signature] {
      self->ArchiveName = name;
      self->manifest_ = manifest;
      self->signature_ = signature;
    });

    const std::string listBody = FetchEndpoint(*http, UpdateEndpoint::MirrorList, host, self, ctx);
    if (!IsValidServerBody(listBody)) {
      PostToUi(self, [self] { self->SetStatus(QStringLiteral("状态：升级服务器没有发现,请退出…")); });
      return;
    }
    std::vector<Mirror> mirrors = ParseMirrorList(DecodeGb18030(listBody));
    PostToUi(self, [self, mirrors] { self->ShowMirrors(mirrors); });
    // TestMirrorSpeeds, on a worker of its own, over the rows just listed.
    StartWorker([self, tuning, mirrors = std::move(mirrors)] {
      PostToUi(self, [self] { self->SetStatus(QStringLiteral("状态：正在检测连接速度,请等待…")); });
      long best = 10000000;
      std::size_t bestRow = 0;
      std::vector<ProbeTarget> targets;
      targets.reserve(mirrors.size());
      for (const Mirror& m : mirrors) {
        const HostPort hp = SplitHostPort(m.host, tuning.probePort);
        targets.push_back({hp.host, hp.port});
      }
      TimeTcpConnects(targets, tuning.probeTimeout, tuning.probeParallel,
                      [&](std::size_t row, std::optional<long> ms) {
                        const QString cell = ms ? QString::number(*ms) + QStringLiteral("ms")
                                                : QStringLiteral("无法连接");
                        std::string chosen;
                        if (ms && *ms < best) {
                          best = *ms;
                          bestRow = row;
                          chosen = mirrors[row].host;
                        }
                        PostToUi(self, [self, row, cell, chosen] {
                          if (QTreeWidgetItem* item = self->window_.Mirrors()->topLevelItem(static_cast<int>(row))) {
                            item->setText(2, cell);
                          }
                          if (!chosen.empty()) self->ChosenMirror = chosen;
                        });
                      },
                      tuning.connectTimer);
      PostToUi(self, [self, bestRow] {
        UpdateWindow& w = self->window_;
        w.setFocus(Qt::OtherFocusReason);
        w.Mirrors()->setFocus(Qt::OtherFocusReason);
        if (QTreeWidgetItem* item = w.Mirrors()->topLevelItem(static_cast<int>(bestRow))) {
          w.Mirrors()->setCurrentItem(item);
        }
        w.StartButton()->setEnabled(true);
        self->SetStatus(QStringLiteral("状态：选择1个最快的服务器，点击升级按钮…"));
      });
    });
  });
}

void UpdateWindowController::ShowMirrors(const std::vector<Mirror>& mirrors) {
  QTreeWidget* list = window_.Mirrors();
  list->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(mirrors.size()));
  for (const Mirror& m : mirrors) rows.append(new QTreeWidgetItem({Q(m.name), Q(m.host), QString()}));
  list->addTopLevelItems(rows);
}

std::filesystem::path UpdateWindowController::ArchivePath() const {
  return ctx_.programDir / std::filesystem::path(std::u8string(ArchiveName.begin(), ArchiveName.end()));
}

std::filesystem::path UpdateWindowController::PartPath() const {
  std::filesystem::path p = ArchivePath();
  p += ".part";
  return p;
}

void UpdateWindowController::StartArchiveDownload() {
  if (!IsValidArchiveName(ArchiveName)) return;  // the button is enabled only after a valid name
  const std::string url = ArchiveUrl(ChosenMirror, ArchiveName);
  const std::filesystem::path archive = ArchivePath();
  const std::filesystem::path part = PartPath();
  RemoveFile(archive);
  RemoveFile(part);
  window_.StartButton()->setEnabled(false);
  window_.ExitButton()->setEnabled(false);
  window_.SetCloseAllowed(false);

  const std::optional<UpdateManifest> m = ParseManifest(manifest_);
  const std::uint64_t maxBytes = m ? m->size : kMaxArchiveBytes;
  QPointer<UpdateWindowController> self(this);
  DownloadCallbacks callbacks;
  callbacks.began = [self](std::optional<std::uint64_t> total) {
    PostToUi(self, [self, total] { self->OnDownloadBegan(total); });
  };
  // The check runs on the download's thread: hashing a large file must not
  // hold up the window.
  callbacks.ended = [self, part, name = ArchiveName, manifest = manifest_, signature = signature_,
                     version = state_->NewVersionDate](const DownloadOutcome& outcome) {
    bool accepted = false;
    if (outcome.began && outcome.complete && FileExists(part)) {
      accepted = CheckArchive(part, name, manifest, signature, TrustedUpdateKey(), version,
                              kBuildVersionDate) == ArchiveVerdict::Accepted;
    }
    if (!accepted) RemoveFile(part);
    const std::uint64_t bytes = outcome.bytes;
    PostToUi(self, [self, accepted, bytes] { self->OnDownloadEnded(accepted, bytes); });
  };
  progress_ = StartDownload(url, part, maxBytes, std::move(callbacks), state_->tuning.download);
}

void UpdateWindowController::ShowProgress() {
  const std::uint64_t done = progress_ ? progress_->bytesDone.load() : 0;
  const std::uint64_t speed = progress_ ? progress_->bytesPerSecond.load() : 0;
  if (!window_.StartButton()->isEnabled()) {
    if (TotalSize != 0) {
      const double pct = static_cast<double>(done) / static_cast<double>(TotalSize) * 100.0;
      window_.Percent()->setText(QStringLiteral("已完成：") + Whole(pct) + QStringLiteral("%"));
      window_.Progress()->setValue(static_cast<int>(RoundHalfAway(pct, 0)));
    } else {
      window_.Percent()->setText(QStringLiteral("已完成：0%"));
      window_.Progress()->setValue(0);
    }
  }
  window_.Speed()->setText(QStringLiteral("下载速度：") + Whole(static_cast<double>(speed) / 1024.0) +
                           QStringLiteral("KB/1秒"));
}

void UpdateWindowController::OnDownloadBegan(std::optional<std::uint64_t> total) {
  SetStatus(QStringLiteral("状态：正在下载更新中，请等待…"));
  DownloadStarted = true;
  if (total) TotalSize = *total;
}

void UpdateWindowController::ShowFailure(const QString& status) {
  SetStatus(status);
  window_.Percent()->setText(QStringLiteral("已完成：0%"));
  window_.Progress()->setValue(0);
}

bool UpdateWindowController::InstallDownloadedArchive() {
  // The checked file becomes the archive, with its manifest and signature
  // beside it for the updater.
  std::error_code ec;
  if (!WriteFileAtomic(ctx_.programDir / kManifestFileName, manifest_) ||
      !WriteFileAtomic(ctx_.programDir / kSignatureFileName, signature_)) {
    return false;
  }
  std::filesystem::rename(PartPath(), ArchivePath(), ec);
  return !ec;
}

void UpdateWindowController::OnDownloadEnded(bool accepted, std::uint64_t bytes) {
  window_.StartButton()->setEnabled(true);
  window_.ExitButton()->setEnabled(true);
  window_.SetCloseAllowed(true);
  if (!DownloadStarted) {
    ShowFailure(QStringLiteral("状态：更新失败,请选择其他服务器下载…"));
    return;
  }
  if (accepted && bytes == TotalSize && FileExists(PartPath()) && InstallDownloadedArchive()) {
    SetStatus(QStringLiteral("状态：升级成功,退出登陆器后重新启动…"));
    window_.Sizes()->setText(QStringLiteral("文件总大小:") + QString::number(TotalSize) +
                             QStringLiteral(" 已成功下载：") + QString::number(bytes));
    ctx_.settings.Write("通用部分", "远程版本号", state_->NewVersionDate);
    ctx_.settings.Write("通用部分", "更新压缩文件", ArchiveName);
    window_.Percent()->setText(QStringLiteral("已完成：100%"));
    window_.Progress()->setValue(100);
    ctx_.shell.StartChildProgram(ctx_.paths.Executable());
    ctx_.shell.EndProcess(0);
    return;
  }
  RemoveFile(PartPath());
  ShowFailure(QStringLiteral("状态：下载文件失败,请退出重新更新…"));
}

}  // namespace qv
