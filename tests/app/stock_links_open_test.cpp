// The menu's links: the nine information pages opened in the browser with
// their hosts from section "hosts", DigitsOnlyCode, and the fee calculator
// filled with the selected holding.
#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include "platform/shell_services.h"
#include "watchlist/stock_links.h"
#include "watchlist/stock_links_controller.h"
#include "watchlist/stock_menu.h"
#include "watch_edit_fixture.h"

namespace qv::test {
namespace {

TEST(StockLinksTest, DigitsOnlyCodeAndTheLevel2Code) {
  struct Case {
    const char* code;
    const char* digits;
    const char* level2;
  };
  for (const Case& c : {Case{"sz000002", "000002", "000002"}, Case{"sh600000", "600000", "600000"},
                        Case{"SH600000", "SH600000", "SH600000"},  // case-sensitive
                        Case{"shsz000001", "000001", "sz000001"},
                        Case{"sshh1", "sh1", "sh1"},  // one pass over the text
                        Case{"sszh2", "sh2", "sh2"},  // "sh" first, then "sz"
                        Case{"", "", ""}}) {
    EXPECT_EQ(DigitsOnlyCode(c.code), c.digits) << c.code;
    EXPECT_EQ(Level2Code(c.code), c.level2) << c.code;
  }
}

class StockLinksOpenTest : public WatchEditFixture {
 protected:
  // A right click on `row`, then the menu item `text`.
  void Choose(int row, const QString& text) {
    QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, CellCentre(row, 2));
    QMenu* menu = Feature().Menu().Menu();
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    for (QAction* a : menu->actions()) {
      if (a->text() == text) {
        a->trigger();
        return;
      }
    }
    FAIL() << text.toStdString();
  }
};

TEST_F(StockLinksOpenTest, AllNineLinksOpenTheirAddresses) {
  Start("sh600000|浦发银行|10|1000|\r\nsz000002|万科A|9|200|");
  struct Case {
    const char* item;
    const char* url;
  };
  const Case cases[] = {
      {"新浪-该股信息", "http://finance.sina.com.cn/realstock/company/sz000002/nc.shtml"},
      {"搜狐-该股信息", "http://q.stock.sohu.com/q/bc.php?code=000002"},
      {"网易-该股信息", "http://quotes.money.163.com/quote/000002.html"},
      {"和讯-该股信息", "http://stockdata.stock.hexun.com/000002.shtml"},
      {"东方财富-该股信息", "http://quote.eastmoney.com/000002.html"},
      {"金融界-该股信息", "http://stock.jrj.com.cn/cominfo/Default_000002.htm"},
      {"查看该股所有新闻", "http://news.quorvane.com/newsgpdm.asp?gpdm=000002"},
      {"查看该股专家点评", "http://comment.quorvane.com/gpdm.asp?gpdm=000002"},
      {"查看该股level2", "http://www.quorvane.com/gpdm.asp?gpdm=000002"},
  };
  for (const Case& c : cases) {
    shell_->opened.clear();
    Choose(2, QString::fromUtf8(c.item));
    EXPECT_EQ(shell_->opened, QStringList{QString::fromUtf8(c.url)}) << c.item;
  }
  // The Sina page keeps the prefix of a Shanghai code.
  shell_->opened.clear();
  Choose(1, "新浪-该股信息");
  EXPECT_EQ(shell_->opened, QStringList{"http://finance.sina.com.cn/realstock/company/sh600000/nc.shtml"});
  EXPECT_EQ(List().Size(), 2u);
}

TEST_F(StockLinksOpenTest, HostsComeFromTheSettings) {
  Start("sz000002|万科A|9|200|", std::nullopt,
        "sina=127.0.0.1:81\r\nsohu=sohu.test\r\nnetease=163.test\r\nhexun=hexun.test\r\n"
        "eastmoney=em.test:8080\r\njrj=jrj.test\r\nnews=news.test\r\ncomment=comment.test\r\n"
        "site=site.test\r\n");
  ClickRow(1);
  for (const StockSiteInfo& site : kStockSites) Feature().Links().OpenStockPage(site.site);
  EXPECT_EQ(shell_->opened,
            (QStringList{"http://127.0.0.1:81/realstock/company/sz000002/nc.shtml",
                         "http://sohu.test/q/bc.php?code=000002", "http://163.test/quote/000002.html",
                         "http://hexun.test/000002.shtml", "http://em.test:8080/000002.html",
                         "http://jrj.test/cominfo/Default_000002.htm",
                         "http://news.test/newsgpdm.asp?gpdm=000002",
                         "http://comment.test/gpdm.asp?gpdm=000002",
                         "http://site.test/gpdm.asp?gpdm=000002"}));
}

// Without a browser the user learns which address could not be opened,
// from the menu and from the links of the main window alike.
TEST_F(StockLinksOpenTest, AnAddressThatCannotBeOpenedIsNamedInAMessage) {
  Start("sz000002|万科A|9|200|");
  shell_->browser = false;
  Choose(1, "东方财富-该股信息");
  QTest::mouseClick(Find<QWidget>("超级链接框4"), Qt::LeftButton);
  ASSERT_EQ(Messages(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text,
            CannotOpenUrlMessage("http://quote.eastmoney.com/000002.html"));
  EXPECT_TRUE(dialogs_.shown[0].text.contains("http://quote.eastmoney.com/000002.html"));
  EXPECT_EQ(dialogs_.shown[0].caption, "错误");
  EXPECT_TRUE(
      dialogs_.shown[1].text.contains("http://bbs.quorvane.com/dispbbs.asp?boardid=2&Id=12583"));
  shell_->browser = true;
  Choose(1, "东方财富-该股信息");
  EXPECT_EQ(Messages(), 2u);
}

TEST_F(StockLinksOpenTest, NoStockSelectedOpensNothing) {
  Start("sz000002|万科A|9|200|");
  for (const StockSiteInfo& site : kStockSites) Feature().Links().OpenStockPage(site.site);
  Feature().Links().OpenInCalculator();
  EXPECT_TRUE(shell_->opened.isEmpty());
  EXPECT_EQ(app_->window->Tabs()->tabText(app_->window->Tabs()->currentIndex()), "我的自选股");
}

TEST_F(StockLinksOpenTest, CalculatorTakesTheHolding) {
  Start("sh600000|浦发银行|10|1000|\r\nsz000002|万科A|9|200|");
  EXPECT_EQ(app_->window->FindTabByName("股票计算器"), app_->window->FindTabByName("股票计算器+校时"));
  EXPECT_EQ(app_->window->FindTabByName("没有这个"), -1);
  Grid().SetCellText(2, 5, "9.5");  // 最新, as a refresh would leave it
  QCheckBox* transferFee = Find<QCheckBox>("选择框ghf");
  ASSERT_TRUE(transferFee->isChecked());

  Choose(2, "计算盈亏,保本卖出价格");
  QTabWidget* tabs = app_->window->Tabs();
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "股票计算器+校时");
  EXPECT_FALSE(transferFee->isChecked());  // Shenzhen
  EXPECT_EQ(Edit("编辑框单价")->text(), "9");
  EXPECT_EQ(Edit("编辑框股数")->text(), "200");
  EXPECT_EQ(Edit("编辑框mcdj")->text(), "9.5");
  EXPECT_EQ(Edit("编辑框mcgs")->text(), "200");

  tabs->setCurrentIndex(app_->window->FindTabByName("我的自选股"));
  Choose(1, "计算盈亏,保本卖出价格");
  EXPECT_TRUE(transferFee->isChecked());  // Shanghai
  EXPECT_EQ(Edit("编辑框单价")->text(), "10");
  EXPECT_EQ(Edit("编辑框mcdj")->text(), "");
}

}  // namespace
}  // namespace qv::test
