#include "mail/mail_tab.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>

#include "ui/clickable_label.h"
#include "ui/first_show.h"
#include "ui/main_window.h"

namespace qv {
namespace {

constexpr int kMargin = 6;
constexpr int kInner = 10;   // from the group box's edge
constexpr int kGap = 8;
constexpr int kRowGap = 6;
constexpr int kCaptionWidth = 72;
constexpr int kAddressWidth = 230;
constexpr int kPasswordWidth = 160;
constexpr int kMinBodyHeight = 80;
// The page's size before the window has been laid out.
constexpr int kMinPageWidth = 820;
constexpr int kMinPageHeight = 560;

constexpr const char* kHelpText =
    "中国移动、中国联通、中国电信的手机邮箱都能在收到新邮件时发一条免费短信提醒到手机上，"
    "只要在手机邮箱的设置里开通“邮件到达短信提醒”即可。手机邮箱的地址就是手机号：移动为"
    "“手机号@139.com”，联通为“手机号@wo.cn”，电信为“手机号@189.cn”。发件人请用一个普通邮箱，"
    "收件人填自己手机的运营商邮箱；请把发件人的邮箱地址加入收件邮箱的白名单，以免提醒邮件被当作"
    "垃圾邮件。这样在电脑上写好的长短信也能发到手机上。";

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromUtf8(name));
  label->setAccessibleName(text);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QLabel* caption) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromUtf8(name));
  edit->setAccessibleName(caption->accessibleName());
  caption->setBuddy(edit);
  return edit;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QLabel* caption) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setAccessibleName(caption->accessibleName());
  box->setTabChangesFocus(true);
  caption->setBuddy(box);
  return box;
}

ClickableLabel* MakeLink(QWidget* parent, const char* name, const char* text) {
  auto* link = new ClickableLabel(QString::fromUtf8(text), ClickableLabel::Kind::Hyperlink, parent);
  link->setObjectName(QString::fromUtf8(name));
  return link;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

int Width(QWidget* w) { return std::max(w->minimumWidth(), w->sizeHint().width()); }

// Places `row` from (x, y) at natural widths (or the width already given),
// vertically centred on `height`; returns the right edge.
int PlaceRow(int x, int y, int height, std::initializer_list<QWidget*> row) {
  for (QWidget* w : row) {
    const int width = w->width() > 0 && w->property("qvFixedWidth").toBool() ? w->width() : Width(w);
    const int h = std::min(height, std::max(w->sizeHint().height(), 1));
    w->setGeometry(x, y + (height - h) / 2, width, h);
    x += width + kGap;
  }
  return x - kGap;
}

void FixWidth(QWidget* w, int width) {
  w->resize(width, w->height());
  w->setProperty("qvFixedWidth", true);
}

}  // namespace

MailTabControls BuildMailTab(QWidget* page) {
  MailTabControls c;
  c.group = new QGroupBox(page);
  c.group->setObjectName(QStringLiteral("分组框37"));
  c.group->setAccessibleName(QStringLiteral("【绿色邮件email+免费短信快发】"));
  QWidget* g = c.group;

  c.heading = MakeLabel(g, QStringLiteral("【绿色邮件email+免费短信快发】"), "标签_邮件标题");
  QFont bold = c.heading->font();
  bold.setBold(true);
  c.heading->setFont(bold);
  c.help = MakeLabel(g, QString::fromUtf8(kHelpText), "标签_邮件说明");
  c.help->setWordWrap(true);
  QFont small = c.help->font();
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() - 1);
  c.help->setFont(small);

  QLabel* senderCaption = MakeLabel(g, QStringLiteral("发件人\n邮箱email"));
  c.sender = MakeEdit(g, "编辑框_发件人", senderCaption);
  QLabel* passwordCaption = MakeLabel(g, QStringLiteral("密码："));
  c.password = MakeEdit(g, "编辑框_密码", passwordCaption);
  c.password->setEchoMode(QLineEdit::Password);
  c.password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  QLabel* passwordNote = MakeLabel(g, QStringLiteral("发件人的邮箱登录密码"));
  QLabel* senderNote =
      MakeLabel(g, QStringLiteral("发件人email必须支持smtp客户端发件的邮箱，发件人建议使用yeah邮箱。"));
  c.yeahLink = MakeLink(g, "超级链接框8", "->免费注册yeah邮箱");

  QLabel* recipientCaption = MakeLabel(g, QStringLiteral("收件人\n邮箱email"));
  c.recipient = MakeEdit(g, "编辑框_收件人", recipientCaption);
  c.mobileLink = MakeLink(g, "超级链接框5", "免费开通139移动邮箱");
  c.unicomLink = MakeLink(g, "超级链接框6", "免费开通联通wo邮箱");
  c.telecomLink = MakeLink(g, "超级链接框7", "免费开通电信189邮箱");
  QLabel* chooseNote = MakeLabel(g, QStringLiteral("<--根据自己手机类型选择"));

  QLabel* subjectCaption = MakeLabel(g, QStringLiteral("邮件标题："));
  c.subject = MakeEdit(g, "编辑框_发送标题", subjectCaption);
  QLabel* bodyCaption = MakeLabel(g, QStringLiteral("邮件内容："));
  c.body = MakeTextBox(g, "编辑框_发送内容", bodyCaption);
  c.send = MakeButton(g, "按钮_发email", "发送邮件");
  c.saveSettings = MakeButton(g, "按钮_email配置", "保存email配置");
  QLabel* logCaption = MakeLabel(g, QStringLiteral("邮件返回信息："));
  c.log = MakeTextBox(g, "编辑框_email", logCaption);
  c.log->setReadOnly(true);
  QLabel* laterNote = MakeLabel(
      g, QStringLiteral("后续功能还在开发中…… \n配合我们的股价监控，我们可以实现股价短信免费提醒功能等强大的功能。"));

  WhenFirstShown(page, [=] {
    const int groupWidth = std::max(page->width(), kMinPageWidth) - 2 * kMargin;
    const int groupHeight = std::max(page->height(), kMinPageHeight) - 2 * kMargin;
    const int inner = groupWidth - 2 * kInner;
    const int editRow = std::max(senderCaption->sizeHint().height(), c.sender->sizeHint().height());
    const int fieldLeft = kInner + kCaptionWidth + kGap;
    const int fieldWidth = inner - kCaptionWidth - kGap;

    int y = kInner + 6;
    c.heading->setGeometry(kInner, y, Width(c.heading), c.heading->sizeHint().height());
    y += c.heading->height() + kRowGap;
    c.help->setGeometry(kInner, y, inner, c.help->heightForWidth(inner));
    y += c.help->height() + kRowGap + 4;

    for (QLabel* caption : {senderCaption, recipientCaption, subjectCaption}) {
      FixWidth(caption, kCaptionWidth);
    }
    FixWidth(c.sender, kAddressWidth);
    FixWidth(c.password, kPasswordWidth);
    FixWidth(c.recipient, kAddressWidth);
    PlaceRow(kInner, y, editRow,
             {senderCaption, c.sender, passwordCaption, c.password, passwordNote});
    y += editRow + 2;
    const int noteRow = std::max(senderNote->sizeHint().height(), c.yeahLink->sizeHint().height());
    PlaceRow(fieldLeft, y, noteRow, {senderNote, c.yeahLink});
    y += noteRow + kRowGap + 2;

    PlaceRow(kInner, y, editRow, {recipientCaption, c.recipient});
    y += editRow + 2;
    PlaceRow(fieldLeft, y, noteRow, {c.mobileLink, c.unicomLink, c.telecomLink, chooseNote});
    y += noteRow + kRowGap + 2;

    const int lineRow = c.subject->sizeHint().height();
    FixWidth(c.subject, fieldWidth);
    PlaceRow(kInner, y, lineRow, {subjectCaption, c.subject});
    y += lineRow + kRowGap;

    // Body on the left, the result log beside it; buttons and the note below.
    const int buttonRow = c.send->sizeHint().height();
    const int noteHeight = laterNote->sizeHint().height();
    const int bodyHeight =
        std::max(kMinBodyHeight, groupHeight - kInner - noteHeight - kRowGap - buttonRow -
                                     kRowGap - y);
    const int bodyWidth = fieldWidth * 3 / 5;
    bodyCaption->setGeometry(kInner, y, kCaptionWidth, bodyCaption->sizeHint().height());
    c.body->setGeometry(fieldLeft, y, bodyWidth, bodyHeight);
    const int logLeft = fieldLeft + bodyWidth + kGap + 4;
    const int logWidth = kInner + inner - logLeft;
    logCaption->setGeometry(logLeft, y, Width(logCaption), logCaption->sizeHint().height());
    const int logTop = y + logCaption->height() + 2;
    y += bodyHeight + kRowGap;
    PlaceRow(fieldLeft, y, buttonRow, {c.send, c.saveSettings});
    c.log->setGeometry(logLeft, logTop, logWidth, y + buttonRow - logTop);
    y += buttonRow + kRowGap;
    laterNote->setGeometry(kInner, y, inner, noteHeight);
    y += noteHeight + kInner;

    c.group->setGeometry(kMargin, kMargin, groupWidth, std::max(y, groupHeight));
  });
  return c;
}

}  // namespace qv
