#include "watchlist/stock_links.h"


namespace qv {
namespace {

std::string RemoveAll(std::string_view text, std::string_view part) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, from)) {
    out.append(text.substr(from, at - from));
    from = at + part.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string Joined(std::string_view a, std::string_view b, std::string_view c) {
  std::string s(a);
  s.append(b);
  s.append(c);
  return s;
}

}  // namespace

const StockSiteInfo& SiteInfo(StockSite site) {
  for (const StockSiteInfo& info : kStockSites) {
    if (info.site == site) return info;
  }
  return kStockSites.front();
}

std::string DigitsOnlyCode(std::string_view code) { return RemoveAll(RemoveAll(code, "sh"), "sz"); }

std::string Level2Code(std::string_view code) {
  return code.find("sh") != std::string_view::npos ? RemoveAll(code, "sh") : RemoveAll(code, "sz");
}

std::string StockPagePath(StockSite site, std::string_view code) {
  const std::string digits = DigitsOnlyCode(code);
  switch (site) {
    case StockSite::Sina:
      return Joined("/realstock/company/", code, "/nc.shtml");
    case StockSite::Sohu:
      return Joined("/q/bc.php?code=", digits, "");
    case StockSite::NetEase:
      return Joined("/quote/", digits, ".html");
    case StockSite::Hexun:
      return Joined("/", digits, ".shtml");
    case StockSite::EastMoney:
      return Joined("/", digits, ".html");
    case StockSite::Jrj:
      return Joined("/cominfo/Default_", digits, ".htm");
    case StockSite::News:
      return Joined("/newsgpdm.asp?gpdm=", digits, "");
    case StockSite::ExpertComment:
      return Joined("/gpdm.asp?gpdm=", digits, "");
    case StockSite::Level2:
      return Joined("/gpdm.asp?gpdm=", Level2Code(code), "");
  }
  return "/";
}

std::string StockSiteHost(const Settings& settings, StockSite site) {
  return settings.Host(SiteInfo(site).hostKey);
}

std::string StockPageUrl(const Settings& settings, StockSite site, std::string_view code) {
  return "http://" + StockSiteHost(settings, site) + StockPagePath(site, code);
}

}  // namespace qv
