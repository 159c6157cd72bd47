#include "ui/StatusBar.h"

#include <QMouseEvent>
#include <QTextDocument>

#include "common/Cp1251.h"
#include "common/ScreenText.h"

namespace {
// The tool tip's text as it was given, before it was escaped for showing.
constexpr char kPlainToolTip[] = "ploverPlainToolTip";
}  // namespace

StatusBar::StatusBar(const std::vector<int>& widths, QWidget* parent) : QFrame(parent) {
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(2);
    panel->setTextFormat(Qt::PlainText);
    panel->setGeometry(x, 0, widths[i], 19);
    panel->setAccessibleName(QString());
    panel->installEventFilter(this);
    x += widths[i];
    panels_.push_back(panel);
  }
  setFixedHeight(19);
}

void StatusBar::SetPanelText(int index, const std::string& text) {
  QLabel* panel = Panel(index);
  if (!panel) return;
  // Panels show replies of outside services and report texts, which can be any length.
  const QString t = ScreenText(text);
  panel->setText(t);
  panel->setAccessibleName(t);
  ShowToolTip(panel);
}

std::string StatusBar::PanelText(int index) const {
  QLabel* panel = Panel(index);
  // Reads back what the label shows, after ScreenText, which may differ from the string that was
  // set.
  return panel ? ToCp1251(panel->text()) : std::string();
}

void StatusBar::SetPanelToolTip(int index, const std::string& text) {
  QLabel* panel = Panel(index);
  if (!panel) return;
  const QString t = ScreenText(text);
  panel->setProperty(kPlainToolTip, t);
  // A screen reader does not show tool tips; the description carries the text to it.
  panel->setAccessibleDescription(t);
  ShowToolTip(panel);
}

// A panel's text may be cut at its width: its tool tip holds it whole, then
// the second text.
void StatusBar::ShowToolTip(QLabel* panel) {
  QStringList parts;
  if (!panel->text().isEmpty()) parts << panel->text();
  const QString second = panel->property(kPlainToolTip).toString();
  if (!second.isEmpty() && second != panel->text()) parts << second;
  // A tool tip that looks like markup is shown as rich text, pictures loaded
  // and all; the texts here come from outside (a file's name, a server's
  // answer). Escaped, they show as the characters they are.
  const QString tip = parts.join(QStringLiteral("\n\n"));
  panel->setToolTip(tip.isEmpty() ? QString() : Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
}

std::string StatusBar::PanelToolTip(int index) const {
  QLabel* panel = Panel(index);
  return panel ? ToCp1251(panel->property(kPlainToolTip).toString()) : std::string();
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (size_t i = 0; i < panels_.size(); ++i) {
      if (panels_[i] == watched) emit PanelClicked(static_cast<int>(i));
    }
  }
  return QFrame::eventFilter(watched, event);
}

QLabel* StatusBar::Panel(int index) const {
  if (index < 0 || index >= PanelCount()) return nullptr;
  return panels_[static_cast<size_t>(index)];
}
