#include "watchlist/watch_edit_controller.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/app_context.h"
#include "market/directory_controller.h"
#include "market/quote.h"
#include "platform/dialogs.h"
#include "platform/window_timer.h"
#include "platform/worker_wait.h"
#include "ui/bgr_color.h"
#include "watchlist/watch_edit_rules.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list.h"
#include "watchlist/watch_list_controller.h"
#include "watchlist/watch_selection.h"

namespace qv {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString ToQString(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A change of the list that keeps handling window events while it waits
// for a refresh pass to finish its stock.
struct EditChange : WatchListChange {
  explicit EditChange(WatchList& list) : WatchListChange(list, [] { ProcessPendingEvents(); }) {}
};

}  // namespace

WatchEditController::WatchEditController(AppContext& context, WatchListController& watchList,
                                         WatchEditorControls controls,
                                         DirectoryController& directory)
    : ctx_(context), watchList_(watchList), controls_(controls), directory_(directory) {
  connect(controls_.add, &QPushButton::clicked, this, &WatchEditController::OnAddClicked);
  controls_.shares->installEventFilter(this);
}

WatchEditController::~WatchEditController() = default;

bool WatchEditController::InModifyMode() const {
  return controls_.add->text() == Text(kEditorModifyCaption);
}

bool WatchEditController::IsInWatchList(const std::string& code) const {
  return watchList_.List().IndexOf(code) >= 0;
}

void WatchEditController::Show(const Outcome& outcome) {
  if (!outcome.text.isEmpty()) ctx_.dialogs.Message(outcome.text, outcome.caption);
}

void WatchEditController::ShowList() {
  watchList_.FillGrid();
  watchList_.HighlightSelectedRow();
  watchList_.ColourGridRows();
}

void WatchEditController::OnAddClicked() {
  directory_.HidePickLists();
  const std::string candidate = CandidateCode(controls_.code->text().toStdString());
  if (candidate.empty()) {
    Show({Text(kMsgEnterCode), Text(kCaptionHint)});
    return;
  }
  if (!HasMarketPrefix(candidate)) {
    Show({Text(kMsgCodePrefix), Text(kCaptionHint)});
    return;
  }
  std::optional<ButtonBusy> busy(std::in_place, controls_.add, controls_.group->window());
  if (InModifyMode()) {
    ModifyWatchEntry();
    EnterAddMode();
    directory_.HidePickLists();
    return;
  }
  if (controls_.add->text() != Text(kEditorAddCaption)) return;
  Outcome outcome;
  {
    EditChange change(watchList_.List());
    if (IsInWatchList(candidate)) {
      outcome = {Text(kMsgDuplicate), Text(kCaptionHint)};
    } else {
      outcome = AddInside(change, candidate, controls_.price->text(), controls_.shares->text(),
                          controls_.reason->text());
    }
  }
  // The list and the button are free again before a message waits for the
  // user.
  busy.reset();
  Show(outcome);
}

void WatchEditController::AddWatchEntry(const std::string& candidate, const QString& price,
                                        const QString& shares, const QString& reason) {
  Outcome outcome;
  {
    EditChange change(watchList_.List());
    outcome = AddInside(change, candidate, price, shares, reason);
  }
  Show(outcome);
}

WatchEditController::Outcome WatchEditController::AddInside(WatchListChange& change,
                                                            const std::string& candidate,
                                                            const QString& price,
                                                            const QString& shares,
                                                            const QString& reason) {
  const std::string host = ctx_.settings.Host(kHostQuote);
  HttpClient& http = ctx_.http;
  const std::string name = AwaitOnWorker<std::string>(
      [&http, host, candidate] { return LookupStockName(http, host, candidate); });
  if (name.empty()) return {Text(kMsgNotFound), Text(kCaptionHint)};
  if (change.Entries().size() >= kMaxWatchEntries) return {Text(kMsgLimit), Text(kCaptionHint)};

  WatchEntry entry;
  entry.Code = candidate;
  entry.Name = name;
  entry.EntryPrice = price.toStdString();
  entry.ShareCount = shares.toStdString();
  entry.BuyReason = reason.toStdString();
  change.Entries().push_back(std::move(entry));
  StoreQuote(candidate, FetchOnWorker(candidate));
  ShowList();
  watchList_.SaveWatchList();
  // The caption is the standard one.
  return {ToQString(name) + Text(kMsgAddedSuffix), QString()};
}

void WatchEditController::ModifyWatchEntry() {
  const int position = EntryPositionForCode(watchList_.List(), modifyCode_, modifyRow_);
  if (position < 0) return;
  EditChange change(watchList_.List());
  WatchEntry& entry = change.Entries()[static_cast<std::size_t>(position)];
  entry.EntryPrice = controls_.price->text().toStdString();
  entry.ShareCount = controls_.shares->text().toStdString();
  entry.BuyReason = controls_.reason->text().toStdString();
  const std::string code = entry.Code;
  StoreQuote(code, FetchOnWorker(code));
  ShowList();
  watchList_.SaveWatchList();
}

std::optional<QuoteRecord> WatchEditController::FetchOnWorker(const std::string& code) {
  HttpClient& http = ctx_.http;
  const std::string host = ctx_.settings.Host(kHostQuote);
  return AwaitOnWorker<std::optional<QuoteRecord>>([&http, host, code] {
    QuoteRecord quote;
    return FetchQuote(http, host, code, quote) ? std::optional(quote) : std::nullopt;
  });
}

void WatchEditController::StoreQuote(const std::string& code,
                                     const std::optional<QuoteRecord>& quote) {
  // Found again: the list may have changed while the request ran.
  const int position = watchList_.List().IndexOf(code);
  if (!quote || position < 0) return;
  watchList_.List().MutableEntries()[static_cast<std::size_t>(position)].Quote() = *quote;
}

void WatchEditController::SetMode(bool modify) {
  controls_.group->setTitle(Text(modify ? kEditorModifyTitle : kEditorAddTitle));
  controls_.add->setText(Text(modify ? kEditorModifyCaption : kEditorAddCaption));
  controls_.code->setEnabled(!modify);
  SetCodeBoxBackground(controls_.code, modify ? kBgrGrey : kBgrWhite);
}

void WatchEditController::EnterModifyMode() {
  const WatchGrid& grid = watchList_.Grid();
  const int row = watchList_.State().SelectedRow;
  if (EntryPositionForRow(grid, watchList_.List(), row) < 0) return;
  SetMode(true);
  controls_.price->setFocus(Qt::OtherFocusReason);
  controls_.code->setText(grid.CellText(row, GridColumnOf("股票代码")));
  controls_.price->setText(grid.CellText(row, GridColumnOf("买入价")));
  controls_.shares->setText(grid.CellText(row, GridColumnOf("股数")));
  controls_.reason->setText(grid.CellText(row, GridColumnOf("买入理由")));
  modifyCode_ = controls_.code->text().toStdString();
  modifyRow_ = row;
}

void WatchEditController::EnterAddMode() {
  SetMode(false);
  controls_.code->clear();
  controls_.price->clear();
  controls_.shares->clear();
  controls_.reason->clear();
  modifyCode_.clear();
  modifyRow_ = 0;
  controls_.code->setFocus(Qt::OtherFocusReason);
}

void WatchEditController::DeleteWatchEntry() {
  const int row = watchList_.State().SelectedRow;
  const int position = EntryPositionForRow(watchList_.Grid(), watchList_.List(), row);
  if (position < 0) return;
  EditChange change(watchList_.List());
  change.Entries().erase(change.Entries().begin() + position);
  ShowList();
  watchList_.SaveWatchList();
}

bool WatchEditController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == controls_.shares && event->type() == QEvent::FocusOut) {
    const QString normal = ToQString(NormalizedShareCount(controls_.shares->text().toStdString()));
    if (normal != controls_.shares->text()) controls_.shares->setText(normal);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv
