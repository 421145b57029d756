// The code directory on the tab "我的自选股" through the real widgets: the
// built-in file at first start, the two searches, the picks, the show and
// hide rules of the pick lists, and the download one second after start.
#include "market/directory_data.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

class DirectoryPickTest : public WatchEditFixture {};

TEST_F(DirectoryPickTest, FirstStartWritesTheBuiltInDirectoryAndListsEveryLine) {
  Start("");
  EXPECT_EQ(FileBytes("dm.data"), std::string(BuiltInDirectoryBytes()));
  const auto directory = BuiltInDirectory();
  ASSERT_EQ(RowCount(StockList()), static_cast<int>(directory->size()));
  EXPECT_EQ(RowCount(StockList()), 5166);
  EXPECT_EQ(RowText(StockList(), 0).toStdString(), directory->item(0));
  EXPECT_EQ(RowText(StockList(), 5165).toStdString(), directory->item(5165));
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_EQ(StockList()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_TRUE(StockList()->uniformItemSizes());  // no row is measured but the first
  EXPECT_FALSE(IndexList()->isVisible());
  EXPECT_EQ(IndexList()->count(), 43);
  EXPECT_EQ(IndexList()->item(11)->text(), "沪深300|sh000300");
  EXPECT_EQ(IndexList()->item(42)->text(), "深-企债指数|sz399481");
}

TEST_F(DirectoryPickTest, AnExistingEmptyFileIsKeptAndGivesAnEmptyDirectory) {
  Start("", std::string());
  EXPECT_EQ(FileBytes("dm.data"), "");
  EXPECT_EQ(RowCount(StockList()), 0);
  Type(AbbreviationBox(), "wka");
  EXPECT_EQ(RowCount(StockList()), 0);
  // Codes can still be typed by hand.
  Type(CodeBox(), "sz000002");
  EXPECT_EQ(CodeBox()->text(), "sz000002");
}

TEST_F(DirectoryPickTest, AbbreviationSearchLowersBothSides) {
  Start("");
  struct Case {
    const char* typed;
    const char* expected;
  };
  for (const Case& c : {Case{"wka", "万科A|wka|sz000002"}, Case{"WKA", "万科A|wka|sz000002"},
                        Case{"pfyh", "浦发银行|pfyh|sh600000"}}) {
    Retype(AbbreviationBox(), QString::fromUtf8(c.typed));
    EXPECT_TRUE(Items(StockList()).contains(QString::fromUtf8(c.expected))) << c.typed;
    for (const QString& item : Items(StockList())) {
      ASSERT_TRUE(item.section('|', 1, 1).toLower().contains(QString::fromUtf8(c.typed).toLower()))
          << item.toStdString();
    }
  }
}

TEST_F(DirectoryPickTest, StFindsEveryStStockByAbbreviationButNoneByCode) {
  Start("");
  const auto directory = BuiltInDirectory();
  int stStocks = 0;
  for (const DirectoryEntry& e : directory->entries()) stStocks += e.abbreviation.rfind("ST", 0) == 0;
  ASSERT_GT(stStocks, 100);

  Type(AbbreviationBox(), "st");
  int listedSt = 0;
  for (const QString& item : Items(StockList())) listedSt += item.section('|', 1, 1).startsWith("ST");
  EXPECT_EQ(listedSt, stStocks);

  Type(CodeBox(), "st");
  const QStringList byCode = Items(StockList());
  for (const QString& item : byCode) {
    ASSERT_TRUE(item.contains("st")) << item.toStdString();
  }
  // Every ST stock is missing unless a lower-case "st" stands elsewhere in it.
  int stByCode = 0;
  for (const QString& item : byCode) stByCode += item.section('|', 1, 1).startsWith("ST");
  EXPECT_LT(stByCode, stStocks);
}

TEST_F(DirectoryPickTest, CodeSearchListsEveryEntryThatContainsTheText) {
  Start("");
  const auto directory = BuiltInDirectory();
  Type(CodeBox(), "600");
  int expected = 0;
  for (std::size_t i = 0; i < directory->size(); ++i) {
    expected += directory->joined(i).find("600") != std::string::npos;
  }
  EXPECT_EQ(RowCount(StockList()), expected);
  EXPECT_EQ(RowText(StockList(), 0), "浦发银行|pfyh|sh600000");
  // Lower-cased code box text; the box keeps what was typed.
  Retype(CodeBox(), "SH60000");
  EXPECT_EQ(CodeBox()->text(), "SH60000");
  EXPECT_TRUE(Items(StockList()).contains("浦发银行|pfyh|sh600000"));
  // The last entry is found by both searches.
  const DirectoryEntry last = directory->entry(directory->size() - 1);
  const QString lastItem = QString::fromStdString(std::string(directory->joined(directory->size() - 1)));
  Retype(CodeBox(), QString::fromStdString(last.code));
  EXPECT_TRUE(Items(StockList()).contains(lastItem));
  Retype(AbbreviationBox(), QString::fromStdString(last.abbreviation));
  EXPECT_TRUE(Items(StockList()).contains(lastItem));
  // An empty code box lists the whole directory.
  Retype(CodeBox(), "");
  EXPECT_EQ(RowCount(StockList()), static_cast<int>(directory->size()));
}

TEST_F(DirectoryPickTest, PickingAStockWritesItsCodeWithoutSearchingAgain) {
  Start("");
  Type(AbbreviationBox(), "wka");
  ASSERT_TRUE(StockList()->isVisible());
  const QStringList before = Items(StockList());
  const int row = before.indexOf("万科A|wka|sz000002");
  ASSERT_GE(row, 0);
  QTest::mouseClick(StockList()->viewport(), Qt::LeftButton, {}, RowRect(StockList(), row).center());
  EXPECT_EQ(CodeBox()->text(), "sz000002");
  EXPECT_EQ(Items(StockList()), before);  // the pick ran no code search
  EXPECT_EQ(Directory().PickGuard, 0);
}

TEST_F(DirectoryPickTest, IndexPickWritesTheCodeAndTypingSearchesAgain) {
  Start("");
  CodeBox()->setFocus();
  ASSERT_TRUE(StockList()->isVisible());
  Find<QPushButton>("按钮_分类指数")->click();
  EXPECT_FALSE(StockList()->isVisible());
  ASSERT_TRUE(IndexList()->isVisible());
  const int all = RowCount(StockList());
  QTest::mouseClick(IndexList()->viewport(), Qt::LeftButton, {},
                    IndexList()->visualItemRect(IndexList()->item(11)).center());
  EXPECT_EQ(CodeBox()->text(), "sh000300");
  EXPECT_EQ(RowCount(StockList()), all);  // no code search
  EXPECT_EQ(Directory().PickGuard, 0);

  // The click closed the list and gave the focus back to the code box;
  // typing searches again.
  EXPECT_FALSE(IndexList()->isVisible());
  EXPECT_TRUE(CodeBox()->hasFocus());
  Type(CodeBox(), "1");
  EXPECT_EQ(CodeBox()->text(), "sh0003001");
  EXPECT_EQ(RowCount(StockList()), 0);
  Retype(CodeBox(), "sh60000");
  EXPECT_TRUE(Items(StockList()).contains("浦发银行|pfyh|sh600000"));
}

TEST_F(DirectoryPickTest, IndexButtonTogglesItsList) {
  Start("");
  QPushButton* button = Find<QPushButton>("按钮_分类指数");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(IndexList()->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(IndexList()->isVisible());
  // Also when the shown list has the focus.
  QTest::mouseClick(button, Qt::LeftButton);
  IndexList()->setFocus();
  ASSERT_TRUE(IndexList()->hasFocus());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(IndexList()->isVisible());
  EXPECT_FALSE(StockList()->isVisible());
}

TEST_F(DirectoryPickTest, FocusAndMouseRulesOfTheStockList) {
  Start("");
  // The code box's focus shows it and hides the index list.
  Find<QPushButton>("按钮_分类指数")->click();
  ASSERT_TRUE(IndexList()->isVisible());
  QTest::mouseClick(CodeBox(), Qt::LeftButton);
  EXPECT_TRUE(StockList()->isVisible());
  EXPECT_FALSE(IndexList()->isVisible());

  // A press in the abbreviation box that gives it the focus leaves the list
  // shown; a press while it has the focus toggles the list.
  QTest::mouseClick(AbbreviationBox(), Qt::LeftButton);
  EXPECT_TRUE(AbbreviationBox()->hasFocus());
  EXPECT_TRUE(StockList()->isVisible());
  QTest::mouseClick(AbbreviationBox(), Qt::LeftButton);
  EXPECT_FALSE(StockList()->isVisible());
  QTest::mouseClick(AbbreviationBox(), Qt::LeftButton);
  EXPECT_TRUE(StockList()->isVisible());

  // The add button hides both lists.
  AddButton()->click();
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_FALSE(IndexList()->isVisible());
}

TEST_F(DirectoryPickTest, DownArrowPicksTheFirstItemAndLosingTheFocusHidesTheList) {
  Start("");
  Type(AbbreviationBox(), "pfyh");
  QTest::keyClick(AbbreviationBox(), Qt::Key_Down);
  EXPECT_TRUE(StockList()->hasFocus());
  EXPECT_EQ(StockList()->currentIndex().row(), 0);
  EXPECT_EQ(CodeBox()->text(), "sh600000");
  // Refilling the list picks nothing; arrows in the list pick as they go.
  Retype(AbbreviationBox(), "yh");
  ASSERT_GT(RowCount(StockList()), 1);
  EXPECT_EQ(CodeBox()->text(), "sh600000");
  EXPECT_FALSE(StockList()->currentIndex().isValid());
  QTest::keyClick(CodeBox(), Qt::Key_Down);
  QTest::keyClick(StockList(), Qt::Key_Down);
  EXPECT_EQ(CodeBox()->text().toStdString(),
            PickedStockCode(RowText(StockList(), 1).toStdString()));

  Edit("编辑框_自选股mrjg")->setFocus();
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_EQ(Directory().PickGuard, 0);

  // With an empty list the Down arrow writes the empty text.
  Retype(AbbreviationBox(), "zzzzzz");
  ASSERT_EQ(RowCount(StockList()), 0);
  QTest::keyClick(AbbreviationBox(), Qt::Key_Down);
  EXPECT_EQ(CodeBox()->text(), "");
}

// The lists close as a combo box's list does: when the focus moves to
// another control, on a press outside them, on Escape and after an add;
// what is typed goes into the box that shows the cursor.
TEST_F(DirectoryPickTest, ListsCloseLikeAComboBoxList) {
  Start("");
  QLineEdit* shares = Edit("编辑框_自选股mrgs");
  QPushButton* indexButton = Find<QPushButton>("按钮_分类指数");

  // Focus to another box: the list closes and the typing lands there.
  QTest::mouseClick(CodeBox(), Qt::LeftButton);
  ASSERT_TRUE(StockList()->isVisible());
  QTest::mouseClick(shares, Qt::LeftButton);
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_TRUE(shares->hasFocus());
  for (QChar digit : QString("300")) QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
  EXPECT_EQ(shares->text(), "300");
  EXPECT_FALSE(StockList()->isVisible());

  // A press outside, on the grid: both lists close.
  QTest::mouseClick(CodeBox(), Qt::LeftButton);
  ASSERT_TRUE(StockList()->isVisible());
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(StockList()->isVisible());
  QTest::mouseClick(indexButton, Qt::LeftButton);
  ASSERT_TRUE(IndexList()->isVisible());
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(IndexList()->isVisible());
  // The index list also closes when its button hands the focus on.
  QTest::mouseClick(indexButton, Qt::LeftButton);
  ASSERT_TRUE(IndexList()->isVisible());
  QTest::mouseClick(shares, Qt::LeftButton);
  EXPECT_FALSE(IndexList()->isVisible());

  // Escape, in the box and in the list after the Down arrow; the focus
  // comes back to the box, and typing goes on there.
  Type(AbbreviationBox(), "wk");
  ASSERT_TRUE(StockList()->isVisible());
  QTest::keyClick(AbbreviationBox(), Qt::Key_Escape);
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_TRUE(AbbreviationBox()->hasFocus());
  QTest::keyClick(AbbreviationBox(), Qt::Key_Down);
  ASSERT_TRUE(StockList()->hasFocus());
  QTest::keyClick(StockList(), Qt::Key_Escape);
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_TRUE(AbbreviationBox()->hasFocus());
  QTest::keyClick(AbbreviationBox(), Qt::Key_A);
  EXPECT_EQ(AbbreviationBox()->text(), "wka");

  // A click on an item picks it and closes the list.
  QTest::mouseClick(AbbreviationBox(), Qt::LeftButton);
  ASSERT_TRUE(StockList()->isVisible());
  QTest::mouseClick(StockList()->viewport(), Qt::LeftButton, {}, RowRect(StockList(), 0).center());
  EXPECT_EQ(CodeBox()->text().toStdString(), PickedStockCode(RowText(StockList(), 0).toStdString()));
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_TRUE(AbbreviationBox()->hasFocus());

  // After an add (a refused one here) both lists are closed.
  QTest::mouseClick(CodeBox(), Qt::LeftButton);
  ASSERT_TRUE(StockList()->isVisible());
  QTest::mouseClick(AddButton(), Qt::LeftButton);
  EXPECT_FALSE(StockList()->isVisible());
  EXPECT_FALSE(IndexList()->isVisible());
}

// "dm.data" files that are no clean directory load without harm.
TEST_F(DirectoryPickTest, OddDirectoryFilesLoad) {
  std::string dm = EncodeGb18030("\r\n平安银行|payh|sz000001\r\n两段|ld\r\n\r\n名|称|x|sz1|多|余\r\n|空名|sh1\r\n");
  dm += "\xFF\xFE|bad|sh600000\r\n";
  for (int i = 0; i < 100000; ++i) dm += "a|b|sh" + std::to_string(100000 + i % 900000) + "\r\n";
  Start("", dm);
  ASSERT_EQ(RowCount(StockList()), 4 + 100000);
  EXPECT_EQ(RowText(StockList(), 0), "平安银行|payh|sz000001");
  EXPECT_EQ(RowText(StockList(), 1), "两段|ld");
  EXPECT_EQ(RowText(StockList(), 2), "名|称|x|sz1|多|余");
  Type(AbbreviationBox(), "ld");
  EXPECT_EQ(Items(StockList()), QStringList{"两段|ld|"});
  Retype(CodeBox(), "称");
  EXPECT_EQ(Items(StockList()), QStringList{"名|称|x"});
}

// The download one second after start: a valid answer replaces the file and
// the list; an error page leaves the file, and the list is loaded again.
TEST_F(DirectoryPickTest, DownloadOneSecondAfterStart) {
  stopDownload_ = false;
  const std::string served = EncodeGb18030("新股一|xgy|sh688001\r\n新股二|xge|sz301001");
  server_.Serve("/dm.txt", served);
  Start("");
  EXPECT_EQ(RowCount(StockList()), 5166);
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowCount(StockList()) == 2; }, 5000));
  EXPECT_EQ(FileBytes("dm.data"), served);
  EXPECT_EQ(Items(StockList()), (QStringList{"新股一|xgy|sh688001", "新股二|xge|sz301001"}));
  EXPECT_EQ(app_->window->Timer(QStringLiteral("时钟6"))->Period(), 0);
  Type(AbbreviationBox(), "xge");
  EXPECT_EQ(Items(StockList()), QStringList{"新股二|xge|sz301001"});
}

TEST_F(DirectoryPickTest, DownloadOfAnErrorPageKeepsTheFileAndReloadsIt) {
  stopDownload_ = false;
  server_.SetFailure(FakeFailure::ErrorPage, "/dm.txt");
  const std::string mine = EncodeGb18030("万科A|wka|sz000002");
  Start("", mine);
  // The user's search is replaced by the reloaded directory.
  Type(AbbreviationBox(), "zzz");
  ASSERT_EQ(RowCount(StockList()), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowCount(StockList()) == 1; }, 5000));
  EXPECT_EQ(server_.RequestCount("/dm.txt"), 1u);
  EXPECT_EQ(FileBytes("dm.data"), mine);
}

}  // namespace
}  // namespace qv::test
