#pragma once
// The handlers of the list editor: the add button in both modes, the add
// with its checks, the modification, the two modes and the deletion.
// Window thread; every change of the list is one change of its guard.
#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "market/quote.h"

#include "watchlist/watch_editor.h"

namespace qv {

struct AppContext;
class DirectoryController;
class WatchListChange;
class WatchListController;

class WatchEditController : public QObject {
  Q_OBJECT
 public:
  WatchEditController(AppContext& context, WatchListController& watchList,
                      WatchEditorControls controls, DirectoryController& directory);
  ~WatchEditController() override;

  // The click on "按钮_添加自选股"; its caption says what it does.
  void OnAddClicked();
  // Looks the candidate up (one request), then tests the 200 limit, then
  // appends the entry, fetches its quote, shows and saves the list.
  void AddWatchEntry(const std::string& candidate, const QString& price, const QString& shares,
                     const QString& reason);
  // The stock chosen with EnterModifyMode takes the three boxes' texts.
  void ModifyWatchEntry();
  void EnterModifyMode();
  void EnterAddMode();
  // Removes the stock of SelectedRow; nothing when the row shows none.
  void DeleteWatchEntry();
  bool IsInWatchList(const std::string& code) const;

  bool InModifyMode() const;
  const WatchEditorControls& Controls() const { return controls_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Outcome {
    QString text;
    QString caption;
  };
  Outcome AddInside(WatchListChange& change, const std::string& candidate, const QString& price,
                    const QString& shares, const QString& reason);
  // The quote of `code`, fetched on a worker while the window handles
  // events; none when the request failed.
  std::optional<QuoteRecord> FetchOnWorker(const std::string& code);
  // Into the entry of `code`, if it is still in the list.
  void StoreQuote(const std::string& code, const std::optional<QuoteRecord>& quote);
  void ShowList();
  void Show(const Outcome& outcome);
  void SetMode(bool modify);

  AppContext& ctx_;
  WatchListController& watchList_;
  WatchEditorControls controls_;
  DirectoryController& directory_;
  // The code of the stock EnterModifyMode was chosen for.
  std::string modifyCode_;
  int modifyRow_ = 0;
};

}  // namespace qv
