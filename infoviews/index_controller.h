#pragma once
// The handlers of the tab "相关指数": RefreshIndexList (download, then load
// "xgzs.data") on a worker from "时钟6" and "刷新列表", and ShowIndexChart
// for the selected indicator. IndexList lives here, on the window thread;
// a refresh hands its new list over as one value, which replaces IndexList
// and the list box in one step.
#include <QObject>
#include <cstdint>
#include <memory>

#include "infoviews/index_file.h"
#include "infoviews/index_tab.h"

namespace qv {

struct AppContext;
struct InfoViewsState;
class MainWindow;

class IndexController : public QObject {
  Q_OBJECT
 public:
  IndexController(AppContext& context, MainWindow& window, std::shared_ptr<InfoViewsState> state);
  ~IndexController() override;

  // The tab's controls are built when the tab is first shown; until then
  // every pointer is null.
  const IndexTabControls& Controls() const { return controls_; }
  const IndexList& Entries() const { return IndexList_; }

  // Starts a refresh on a worker; refreshes run one after another.
  void RefreshIndexList();
  // IndexList and the list box replaced by `list`; the selection goes.
  void ShowIndexList(IndexList list);
  // Selection of list item `k` (from 0): its note, and its chart fetched on
  // a worker and shown only while the item is still the selected one.
  void ShowIndexChart(int k);

 private:
  void BuildTab(QWidget* page);
  void FillList();

  AppContext& ctx_;
  std::shared_ptr<InfoViewsState> state_;
  IndexTabControls controls_;
  IndexList IndexList_;
  // Counts the replacements of the list and the chart requests, so a chart
  // that arrives late for an entry no longer selected is dropped.
  std::uint64_t listGeneration_ = 0;
  std::uint64_t chartRequest_ = 0;
};

}  // namespace qv
