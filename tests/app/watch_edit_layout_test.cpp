// The list editor on the tab "我的自选股": its controls in their design
// state, placed beside each other and the grid without overlap, inside the
// tab at the design size and when the window grows, every text shown
// whole, with captions for assistive technology.
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QTextCursor>

#include "ui/bgr_color.h"
#include "ui/clickable_label.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

class WatchEditLayoutTest : public WatchEditFixture {
 protected:
  QRect OnPage(QWidget* w) {
    QWidget* page = app_->window->PageByName(QStringLiteral("我的自选股"));
    return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
  }

  // Every label and button text of the tab shows whole, every box is as high
  // as its text, and the group box title has its own room.
  void ExpectEveryTextShowsWhole() {
    QWidget* page = app_->window->PageByName(QStringLiteral("我的自选股"));
    for (QLabel* label : page->findChildren<QLabel*>()) {
      const QRect room = label->contentsRect();
      const QRect text = label->fontMetrics().boundingRect(room, int(label->alignment()), label->text());
      EXPECT_LE(text.width(), room.width()) << qPrintable(label->text());
      EXPECT_LE(text.height(), room.height()) << qPrintable(label->text());
    }
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), room.width())
          << qPrintable(button->text());
      EXPECT_LE(button->fontMetrics().height(), room.height()) << qPrintable(button->text());
    }
    for (QLineEdit* box : page->findChildren<QLineEdit*>()) {
      EXPECT_GE(box->height(), box->sizeHint().height()) << qPrintable(box->objectName());
    }
    // Both lines of the code hint, unwrapped.
    auto* hint = Find<QPlainTextEdit>("编辑框6");
    QTextCursor end(hint->document());
    end.movePosition(QTextCursor::End);
    EXPECT_LE(hint->cursorRect(end).bottom(), hint->viewport()->height());
    EXPECT_EQ(hint->cursorRect(end).top(),
              hint->cursorRect(QTextCursor(hint->document()->lastBlock())).top());
    EXPECT_GE(hint->cursorRect(QTextCursor(hint->document())).top(), 0);

    auto* group = Find<QGroupBox>("分组框_自选股");
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    EXPECT_TRUE(group->rect().contains(title));
    EXPECT_GE(title.width(), group->fontMetrics().horizontalAdvance(group->title()));
    EXPECT_FALSE(title.intersects(group->contentsRect())) << qPrintable(group->title());
  }
};

TEST_F(WatchEditLayoutTest, DesignStateAndCaptions) {
  Start("");
  EXPECT_EQ(Find<QGroupBox>("分组框_自选股")->title(), "添加自选股");
  EXPECT_EQ(AddButton()->text(), "添加");
  EXPECT_EQ(Find<QPushButton>("按钮_分类指数")->text(), "分类指数↓");
  EXPECT_TRUE(CodeBox()->isEnabled());
  EXPECT_EQ(CodeBoxBackground(CodeBox()), kBgrWhite);
  auto* hint = Find<QPlainTextEdit>("编辑框6");
  EXPECT_EQ(hint->toPlainText(), "上海代码前+sh,深圳的代码前+sz\n上证指数:sh000001 深圳成指:sz399001");
  EXPECT_TRUE(hint->isReadOnly());
  EXPECT_EQ(hint->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(hint->palette().color(QPalette::Text), BgrColor(kBgrRed));
  EXPECT_EQ(Find<QLabel>("标签_自选股提示")->text(), "添加股票后选中股票点击鼠标右键可以看到功能列表");
  EXPECT_EQ(Find<ClickableLabel>("标签_自选股上移")->text(), "股\n票\n上\n移");
  EXPECT_EQ(Find<ClickableLabel>("标签_自选股下移")->text(), "股\n票\n下\n移");
  EXPECT_EQ(Edit("编辑框_自选股mrly")->maxLength(), 60);

  // Every edit box has its caption as buddy and accessible name.
  const std::pair<const char*, const char*> captions[] = {
      {"编辑框_自选股gpdm", "股票代码:"}, {"编辑框_自选股pysx", "拼音缩写:"},
      {"编辑框_自选股mrjg", "买入价格:"}, {"编辑框_自选股mrgs", "买入股数:"},
      {"编辑框_自选股mrly", "买入理由:"}};
  for (const auto& [name, caption] : captions) {
    QLineEdit* box = Edit(name);
    EXPECT_EQ(box->accessibleName(), QString::fromUtf8(caption)) << name;
    bool buddied = false;
    for (QLabel* label : app_->window->findChildren<QLabel*>()) {
      if (label->buddy() == box) buddied = label->text() == QString::fromUtf8(caption);
    }
    EXPECT_TRUE(buddied) << name;
  }
  EXPECT_FALSE(StockList()->accessibleName().isEmpty());
  EXPECT_FALSE(IndexList()->accessibleName().isEmpty());
}

TEST_F(WatchEditLayoutTest, NothingOverlapsAndEverythingFitsTheTab) {
  Start(WatchLines(3));
  QWidget* page = app_->window->PageByName(QStringLiteral("我的自选股"));
  const char* names[] = {"分组框_自选股", "编辑框6", "标签_自选股提示", "标签_自选股上移",
                         "标签_自选股下移", "高级表格_自选股", "按钮_启动实时行情", "按钮_停止实时行情",
                         "标签_实时状态", "按钮_手工计算盈利", "标签_总盈亏", "按钮_缩小字体",
                         "按钮_增大字体"};
  for (const QSize size : {QSize(842, 698), QSize(1100, 800)}) {
    app_->window->resize(size);
    QTest::qWait(20);
    for (const char* a : names) {
      QWidget* wa = Find<QWidget>(a);
      EXPECT_TRUE(page->rect().contains(OnPage(wa))) << a << " at " << size.width();
      for (const char* b : names) {
        if (a == b) continue;
        EXPECT_FALSE(OnPage(wa).intersects(OnPage(Find<QWidget>(b)))) << a << " / " << b;
      }
    }
  }
  // Inside the group box, no two controls overlap either.
  const QList<QWidget*> inside = Find<QGroupBox>("分组框_自选股")->findChildren<QWidget*>(
      QString(), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(inside.size(), 5 + 5 + 2);  // five captions, five boxes, two buttons
  for (QWidget* a : inside) {
    EXPECT_TRUE(Find<QGroupBox>("分组框_自选股")->contentsRect().contains(a->geometry()));
    for (QWidget* b : inside) {
      if (a != b) {
        EXPECT_FALSE(a->geometry().intersects(b->geometry()));
      }
    }
  }
  // The pick lists drop down below the boxes they serve.
  EXPECT_GE(OnPage(StockList()).top(), OnPage(CodeBox()).bottom());
  EXPECT_EQ(OnPage(StockList()).left(), OnPage(CodeBox()).left());
  EXPECT_GE(OnPage(IndexList()).top(), OnPage(Find<QPushButton>("按钮_分类指数")).bottom());

  ExpectEveryTextShowsWhole();
  // The title of the other mode too.
  ClickRow(2);
  Editor().EnterModifyMode();
  ASSERT_EQ(Find<QGroupBox>("分组框_自选股")->title(), "修改自选股");
  ExpectEveryTextShowsWhole();
  Editor().EnterAddMode();

  if (const QByteArray file = qgetenv("QV_EDIT_SHOT"); !file.isEmpty()) {
    app_->window->resize(842, 698);
    Type(AbbreviationBox(), "yh");
    QTest::qWait(50);
    EXPECT_TRUE(app_->window->grab().save(QString::fromLocal8Bit(file), "PNG"));
  }
}

}  // namespace
}  // namespace qv::test
