#pragma once
// The handlers of the update window: the archive name and mirror list from
// our update server, the mirrors' speed test, the choice of a mirror, the
// download with its progress and its end, and the restart after a download
// that passed the check. Workers hand their results back here in order.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "update/update_sources.h"

namespace qv {

struct AppContext;
struct DownloadProgress;
struct UpdateState;
class UpdateWindow;

class UpdateWindowController : public QObject {
  Q_OBJECT
 public:
  // Owned by `window`.
  UpdateWindowController(AppContext& context, UpdateWindow& window,
                         std::shared_ptr<UpdateState> state);

  // Window creation: the description, then FetchUpdateSources on a worker.
  void Open();
  void FetchUpdateSources();
  // The click of "超级按钮_接收".
  void StartArchiveDownload();
  // Tick of "时钟".
  void ShowProgress();

  // Values of the update.
  std::string ArchiveName;
  std::string ChosenMirror;
  bool DownloadStarted = false;
  std::uint64_t TotalSize = 0;

 private:
  void Connect();
  void SetStatus(const QString& text);
  void ShowMirrors(const std::vector<Mirror>& mirrors);
  void TestMirrorSpeeds(std::vector<Mirror> mirrors);
  void OnDownloadBegan(std::optional<std::uint64_t> total);
  void OnDownloadEnded(bool accepted, std::uint64_t bytes);
  bool InstallDownloadedArchive();
  void ShowFailure(const QString& status);
  std::filesystem::path ArchivePath() const;
  std::filesystem::path PartPath() const;

  AppContext& ctx_;
  UpdateWindow& window_;
  std::shared_ptr<UpdateState> state_;
  std::string manifest_;
  std::string signature_;
  std::shared_ptr<const DownloadProgress> progress_;
};

}  // namespace qv
