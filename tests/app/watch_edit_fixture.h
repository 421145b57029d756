#pragma once
// The started program on a directory of its own, shown and on the tab
// "我的自选股", with the fake quote service on 127.0.0.1 behind the quote
// and update hosts. The directory download of "时钟6" is stopped unless a
// test starts it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "market/directory_controller.h"
#include "support/program_fixture.h"
#include "support/test_quote.h"
#include "platform/window_timer.h"
#include "watchlist/watch_edit_controller.h"
#include "watchlist/watch_edit_feature.h"
#include "watchlist/watch_grid.h"
#include "watchlist/watch_list_controller.h"
#include "watchlist/watch_ordering.h"

namespace qv::test {

// A quote the fake service answers: every price 10 but the last.
inline QuoteRecord TestQuote(const std::string& name, const char* last = "10") {
  QuoteRecord q = BaseQuote(name, last);
  q.High = last;
  q.Low = "10";
  return q;
}

class WatchEditFixture : public ProgramFixture {
 protected:
  // Starts on a watch list of `zxg` ("" for no file) and a directory file
  // of `dm` bytes (none: the built-in one is written at startup).
  void Start(const std::string& zxg, std::optional<std::string> dm = std::nullopt,
             const std::string& extraHosts = {}) {
    ASSERT_NO_FATAL_FAILURE(
        StartProgram({.extraHosts = extraHosts, .watchList = zxg, .directoryBytes = dm}));
    if (stopDownload_) app_->window->Timer(QStringLiteral("时钟6"))->SetPeriod(0);
    app_->window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->window.get()));
    app_->window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app_->window.get()));
    app_->window->Tabs()->setCurrentIndex(app_->window->FindTabByName(QStringLiteral("我的自选股")));
  }

  std::filesystem::path Dir() const { return ProgramDir(); }

  template <class T>
  T* Find(const char* name) {
    T* w = app_->window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  QLineEdit* CodeBox() { return Edit("编辑框_自选股gpdm"); }
  QLineEdit* AbbreviationBox() { return Edit("编辑框_自选股pysx"); }
  QListView* StockList() { return Find<QListView>("列表框_股票代码"); }
  QListWidget* IndexList() { return Find<QListWidget>("列表框_分类指数"); }
  QPushButton* AddButton() { return Find<QPushButton>("按钮_添加自选股"); }

  WatchListController& Watch() { return *app_->watchList; }
  WatchList& List() { return Watch().List(); }
  WatchGrid& Grid() { return Watch().Grid(); }
  WatchEditFeature& Feature() { return *app_->watchEditing; }
  DirectoryController& Directory() { return Feature().Directory(); }
  WatchEditController& Editor() { return Feature().Editor(); }
  WatchOrderingController& Ordering() { return Feature().Ordering(); }
  int SelectedRow() { return Watch().State().SelectedRow; }

  // Types `text` into `w` as key presses, one character at a time.
  static void Type(QWidget* w, const QString& text) {
    w->setFocus(Qt::OtherFocusReason);
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  }
  static void Retype(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    Type(box, text);
  }
  // The rows of a pick list, as its model gives them to the view.
  static int RowCount(const QAbstractItemView* list) { return list->model()->rowCount(); }
  static QString RowText(const QAbstractItemView* list, int row) {
    return list->model()->index(row, 0).data().toString();
  }
  static QRect RowRect(const QAbstractItemView* list, int row) {
    return list->visualRect(list->model()->index(row, 0));
  }
  static QStringList Items(const QAbstractItemView* list) {
    QStringList items;
    for (int i = 0; i < RowCount(list); ++i) items.append(RowText(list, i));
    return items;
  }
  // The centre of a grid cell in the grid's viewport.
  QPoint CellCentre(int row, int col) {
    return Grid().visualRect(Grid().model()->index(row - 1, col)).center();
  }
  void ClickRow(int row) { QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(row, 2)); }

  std::size_t Messages() const { return dialogs_.shown.size(); }
  QString LastMessage() const { return dialogs_.shown.empty() ? QString() : dialogs_.shown.back().text; }
  QString LastCaption() const {
    return dialogs_.shown.empty() ? QString() : dialogs_.shown.back().caption;
  }

  bool stopDownload_ = true;
};

// Watch-list file lines "code|name|price|shares|reason" for `count` stocks
// sh600000, sh600001, ...
inline std::string WatchLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    text += "sh" + std::to_string(600000 + i) + "|股票" + std::to_string(i) + "|10|100|";
  }
  return text;
}

}  // namespace qv::test
