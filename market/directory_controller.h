#pragma once
// The handlers of the code directory on the tab "我的自选股": loading it
// into the stock pick list, the download one second after start, the two
// incremental searches, the two picks and the show/hide rules of the pick
// lists. Window thread; the download's worker hands its result back here.
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "market/directory.h"

class QLineEdit;
class QListView;
class QListWidget;
class QMouseEvent;
class QWidget;
class QPushButton;

namespace qv {

struct AppContext;
class PickListModel;

// The controls the directory works with (they belong to the list editor).
struct DirectoryControls {
  QLineEdit* code = nullptr;           // 编辑框_自选股gpdm
  QLineEdit* abbreviation = nullptr;   // 编辑框_自选股pysx
  QPushButton* indexButton = nullptr;  // 按钮_分类指数
  QListView* stockList = nullptr;      // 列表框_股票代码, over the controller's model
  QListWidget* indexList = nullptr;    // 列表框_分类指数
};

class DirectoryController : public QObject {
  Q_OBJECT
 public:
  DirectoryController(AppContext& context, DirectoryControls controls);
  ~DirectoryController() override;

  // While 1, changes of the code box's text run no code search; raised
  // around the picks' writes into the code box.
  int PickGuard = 0;

  // The directory from "dm.data" into memory and into the stock pick list.
  void LoadDirectory();
  // Swaps in `directory` as a whole and lists every line of it.
  void ShowDirectory(DirectorySnapshot directory);
  // Starts the download of the directory on a worker; when it ends,
  // whether it replaced the file or not, the directory is loaded again
  // from the file and shown here.
  void StartDownload();

  void SearchByCode();
  void SearchByAbbreviation();
  void PickStock();
  void PickIndex();
  // The click on "按钮_分类指数".
  void ToggleIndexList();
  // Both lists hidden (the add button).
  void HidePickLists();
  // Both lists hidden; a list that had the focus gives it back to the box
  // it was opened from, without opening it again.
  void ClosePickLists();

  DirectorySnapshot Current() const { return store_.Current(); }
  const DirectoryControls& Controls() const { return controls_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect();
  void ShowStockList();
  // Lists every item of `directory`, or the items of a search, in the
  // stock list; a refill picks nothing.
  void FillStockList(DirectorySnapshot directory);
  void FillStockList(std::vector<std::string> items);
  void OnDownArrow();
  // While a list shows, a press anywhere outside the lists, their boxes and
  // the index button closes them.
  void WatchOutsideClicks();
  void OnPressAnywhere(QMouseEvent* event);
  static bool Within(const QWidget* target, const QWidget* w);

  AppContext& ctx_;
  DirectoryControls controls_;
  DirectoryStore store_;
  PickListModel* stockRows_ = nullptr;  // the stock list's model, owned by the list
  // A press in the abbreviation box that gave it the focus leaves the list
  // shown: the focus showed it, the press must not hide it again.
  bool abbreviationFocusFromPress_ = false;
  bool filling_ = false;
  // The box that last had the focus: a closed list returns the focus there.
  QPointer<QLineEdit> opener_;
  bool returningFocus_ = false;
  QObject* clickWatcher_ = nullptr;  // while a list shows
};

}  // namespace qv
