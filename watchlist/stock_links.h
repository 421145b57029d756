#pragma once
// The information pages of a stock: six outside financial sites and three
// of our own. Each site's host is a key of section "hosts" with a built-in
// default; the path behind the host is fixed.
#include <array>
#include <string>
#include <string_view>

#include "common/settings.h"

namespace qv {

enum class StockSite {
  Sina,           // "新浪-该股信息"
  Sohu,           // "搜狐-该股信息"
  NetEase,        // "网易-该股信息"
  Hexun,          // "和讯-该股信息"
  EastMoney,      // "东方财富-该股信息"
  Jrj,            // "金融界-该股信息"
  News,           // "查看该股所有新闻": our news site
  ExpertComment,  // "查看该股专家点评": our expert-comment site
  Level2,         // "查看该股level2": our web site
};

struct StockSiteInfo {
  StockSite site;
  const char* menuItem;     // the item of the menu "自选股"
  const char* hostKey;      // key of section "hosts"
};

inline constexpr std::array<StockSiteInfo, 9> kStockSites = {{
    {StockSite::Sina, "新浪-该股信息", kHostSina},
    {StockSite::Sohu, "搜狐-该股信息", kHostSohu},
    {StockSite::NetEase, "网易-该股信息", kHostNetEase},
    {StockSite::Hexun, "和讯-该股信息", kHostHexun},
    {StockSite::EastMoney, "东方财富-该股信息", kHostEastMoney},
    {StockSite::Jrj, "金融界-该股信息", kHostJrj},
    {StockSite::News, "查看该股所有新闻", kHostNews},
    {StockSite::ExpertComment, "查看该股专家点评", kHostComment},
    // The level-2 page is on our web site.
    {StockSite::Level2, "查看该股level2", kHostSite},
}};

const StockSiteInfo& SiteInfo(StockSite site);

// The StockCode with every "sh" removed, then every "sz" (case-sensitive):
// the bare six digits of a well-formed code.
std::string DigitsOnlyCode(std::string_view code);

// The code of the level-2 page: every "sh" removed when the code contains
// "sh", otherwise every "sz".
std::string Level2Code(std::string_view code);

// The part of the address behind the host, for the StockCode `code`.
std::string StockPagePath(StockSite site, std::string_view code);

// The site's host: the setting when it holds a host, else the built-in one.
std::string StockSiteHost(const Settings& settings, StockSite site);

// "http://" + host + path.
std::string StockPageUrl(const Settings& settings, StockSite site, std::string_view code);

}  // namespace qv
