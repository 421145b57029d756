#include "fakes/sim_charts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "fakes/info_feeds.h"

namespace qv {
namespace {

std::uint64_t Hash(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// A walk of `n` steps from 1.0 with steps of about `step`.
std::vector<double> Walk(std::uint64_t seed, int n, double step) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> d(0.0, step);
  std::vector<double> v(static_cast<std::size_t>(n));
  double x = 1.0;
  for (double& y : v) {
    x *= 1.0 + d(rng);
    y = x;
  }
  return v;
}

std::string Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Caption(QPainter& p, const QRect& r, const QString& text, const QColor& colour) {
  if (!QGuiApplication::instance()) return;
  QFont f = p.font();
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
}

void Grid(QPainter& p, const QRect& r, int cols, int rows) {
  p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DotLine));
  for (int i = 1; i < cols; ++i) p.drawLine(r.left() + r.width() * i / cols, r.top(),
                                            r.left() + r.width() * i / cols, r.bottom());
  for (int i = 1; i < rows; ++i) p.drawLine(r.left(), r.top() + r.height() * i / rows, r.right(),
                                            r.top() + r.height() * i / rows);
  p.setPen(QPen(QColor(150, 0, 0), 1));
  p.drawRect(r);
}

double Y(double v, double lo, double hi, const QRect& r) {
  return r.bottom() - (v - lo) / (hi - lo) * r.height();
}

}  // namespace

std::string DrawIntradayChart(std::string_view code, std::uint64_t round) {
  QImage image(360, 222, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect price(36, 16, 316, 140);
  const QRect volume(36, 164, 316, 50);
  Grid(p, price, 4, 4);
  Grid(p, volume, 4, 1);

  const int minutes = 241;
  std::vector<double> v = Walk(Hash(code) ^ (round * 0x9E3779B97F4A7C15ull), minutes, 0.0018);
  double lo = *std::min_element(v.begin(), v.end()), hi = *std::max_element(v.begin(), v.end());
  const double span = std::max({hi - 1.0, 1.0 - lo, 0.005});
  lo = 1.0 - span;
  hi = 1.0 + span;
  p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
  p.drawLine(price.left(), int(Y(1.0, lo, hi, price)), price.right(), int(Y(1.0, lo, hi, price)));

  QPainterPath line, average;
  double sum = 0;
  std::mt19937_64 rng(Hash(code) + round);
  std::uniform_real_distribution<double> vol(0.1, 1.0);
  for (int i = 0; i < minutes; ++i) {
    const double x = price.left() + double(price.width()) * i / (minutes - 1);
    sum += v[std::size_t(i)];
    const double y = Y(v[std::size_t(i)], lo, hi, price);
    const double ya = Y(sum / (i + 1), lo, hi, price);
    if (i == 0) {
      line.moveTo(x, y);
      average.moveTo(x, ya);
    } else {
      line.lineTo(x, y);
      average.lineTo(x, ya);
    }
    const bool up = i == 0 || v[std::size_t(i)] >= v[std::size_t(i - 1)];
    p.setPen(up ? QColor(230, 40, 40) : QColor(40, 200, 90));
    const double h = vol(rng) * volume.height();
    p.drawLine(QPointF(x, volume.bottom()), QPointF(x, volume.bottom() - h));
  }
  p.setPen(QPen(QColor(255, 255, 255), 1.2));
  p.drawPath(line);
  p.setPen(QPen(QColor(240, 200, 0), 1.2));
  p.drawPath(average);
  Caption(p, QRect(38, 2, 300, 14), QString::fromUtf8(code.data(), qsizetype(code.size())) +
                                        QStringLiteral(" 分时走势"), QColor(240, 200, 0));
  p.end();
  return Png(image);
}

std::string DrawDailyChart(std::string_view code, std::uint64_t round) {
  QImage image(360, 224, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  const QRect price(36, 16, 316, 150);
  const QRect volume(36, 172, 316, 44);
  Grid(p, price, 4, 4);
  Grid(p, volume, 4, 1);

  const int days = 60;
  std::mt19937_64 rng(Hash(code) * 31 + round);
  std::normal_distribution<double> step(0.0, 0.018);
  std::uniform_real_distribution<double> wick(0.0, 0.012), vol(0.2, 1.0);
  struct Candle { double open, close, high, low, volume; };
  std::vector<Candle> candles;
  double close = 1.0;
  for (int i = 0; i < days; ++i) {
    const double open = close * (1.0 + step(rng) / 3);
    close = open * (1.0 + step(rng));
    candles.push_back({open, close, std::max(open, close) * (1 + wick(rng)),
                       std::min(open, close) * (1 - wick(rng)), vol(rng)});
  }
  double lo = candles[0].low, hi = candles[0].high;
  for (const Candle& c : candles) {
    lo = std::min(lo, c.low);
    hi = std::max(hi, c.high);
  }
  const double w = double(price.width()) / days;
  QPainterPath ma;
  for (int i = 0; i < days; ++i) {
    const Candle& c = candles[std::size_t(i)];
    const double x = price.left() + w * i + w / 2;
    const QColor colour = c.close >= c.open ? QColor(230, 40, 40) : QColor(40, 200, 200);
    p.setPen(colour);
    p.drawLine(QPointF(x, Y(c.high, lo, hi, price)), QPointF(x, Y(c.low, lo, hi, price)));
    const double top = Y(std::max(c.open, c.close), lo, hi, price);
    const double bottom = Y(std::min(c.open, c.close), lo, hi, price);
    const QRectF body(x - w * 0.35, top, w * 0.7, std::max(1.0, bottom - top));
    if (c.close >= c.open) {
      p.setBrush(Qt::black);
    } else {
      p.setBrush(colour);
    }
    p.drawRect(body);
    p.setBrush(colour);
    p.drawRect(QRectF(x - w * 0.35, volume.bottom() - c.volume * volume.height(), w * 0.7,
                      c.volume * volume.height()));
    double sum = 0;
    const int from = std::max(0, i - 4);
    for (int k = from; k <= i; ++k) sum += candles[std::size_t(k)].close;
    const double y = Y(sum / (i - from + 1), lo, hi, price);
    if (i == 0) ma.moveTo(x, y); else ma.lineTo(x, y);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255), 1));
  p.drawPath(ma);
  Caption(p, QRect(38, 2, 300, 14), QString::fromUtf8(code.data(), qsizetype(code.size())) +
                                        QStringLiteral(" 日K线  MA5"), QColor(240, 200, 0));
  p.end();
  return Png(image);
}

std::string DrawIndexChart(std::string_view name) {
  QImage image(360, 200, QImage::Format_RGB32);
  image.fill(QColor(250, 250, 250));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect r(30, 20, 320, 165);
  p.setPen(QPen(QColor(220, 220, 220), 1));
  for (int i = 0; i <= 4; ++i) p.drawLine(r.left(), r.top() + r.height() * i / 4, r.right(),
                                          r.top() + r.height() * i / 4);
  const int n = 120;
  std::vector<double> v = Walk(Hash(name), n, 0.01);
  const double lo = *std::min_element(v.begin(), v.end());
  const double hi = *std::max_element(v.begin(), v.end());
  QPainterPath line, area;
  for (int i = 0; i < n; ++i) {
    const double x = r.left() + double(r.width()) * i / (n - 1);
    const double y = Y(v[std::size_t(i)], lo, hi + 1e-9, r);
    if (i == 0) {
      line.moveTo(x, y);
      area.moveTo(x, r.bottom());
    }
    line.lineTo(x, y);
    area.lineTo(x, y);
  }
  area.lineTo(r.right(), r.bottom());
  area.closeSubpath();
  p.fillPath(area, QColor(70, 130, 200, 60));
  p.setPen(QPen(QColor(30, 90, 180), 1.5));
  p.drawPath(line);
  Caption(p, QRect(32, 3, 320, 14), QString::fromUtf8(name.data(), qsizetype(name.size())) +
                                        QStringLiteral(" 近半年走势"), QColor(60, 60, 60));
  p.end();
  return Png(image);
}

void AttachChartImages(FakeHttpServer& server) {
  const auto round = [] {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<seconds>(steady_clock::now().time_since_epoch()).count() / 10);
  };
  const auto codeOf = [](const FakeRequest& request, std::string_view prefix) {
    std::string code = request.path.substr(prefix.size());
    if (code.size() > 4 && code.ends_with(".gif")) code.resize(code.size() - 4);
    return code;
  };
  server.GetPrefix("/newchart/min/n/", [round, codeOf](const FakeRequest& request) {
    return FakeResponse{200, DrawIntradayChart(codeOf(request, "/newchart/min/n/"), round()),
                        "image/png", {}};
  });
  server.GetPrefix("/newchart/daily/n/", [round, codeOf](const FakeRequest& request) {
    return FakeResponse{200, DrawDailyChart(codeOf(request, "/newchart/daily/n/"), round()),
                        "image/png", {}};
  });
  server.GetPrefix("/indexchart/", [](const FakeRequest& request) {
    std::string name = request.path.substr(12);
    if (name.ends_with(".png")) name.resize(name.size() - 4);
    for (const SimIndicator& i : kSimIndicators) {
      if (name == i.chart) name = i.name;
    }
    return FakeResponse{200, DrawIndexChart(name), "image/png", {}};
  });
}

}  // namespace qv
