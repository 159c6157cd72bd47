/*
 * Keeps a text label in the bottom right corner of a scroll area's viewport. It is placed when the
 * text is set and again, through an event filter, when the viewport changes size.
 */
#include "ui/AttributionLabel.h"

#include <QEvent>
#include <QScrollArea>
#include <algorithm>

namespace {
constexpr int kMargin = 2;
}  // namespace

AttributionLabel::AttributionLabel(QScrollArea* box) : QLabel(box->viewport()), box_(box) {
  setObjectName(QStringLiteral("AttributionLabel"));
  // Clicks and drags on the label reach what lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setTextFormat(Qt::PlainText);
  // Dark text on a pale, nearly opaque ground reads on any tile, snow or forest.
  setStyleSheet(QStringLiteral("QLabel { color: #202020; background: rgba(255, 255, 255, 215); padding: 1px 4px; }"));
  box_->viewport()->installEventFilter(this);
  hide();
}

void AttributionLabel::SetAttribution(const QString& text) {
  setText(text);
  setAccessibleName(text);
  if (text.isEmpty()) {
    hide();
    return;
  }
  // Has to precede Place, which computes the position from the label's own size.
  adjustSize();
  Place();
  show();
  raise();
}

bool AttributionLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_->viewport() && event->type() == QEvent::Resize) Place();
  return QLabel::eventFilter(watched, event);
}

void AttributionLabel::Place() {
  const QSize area = box_->viewport()->size();
  // A 120-wide label in a 400-wide viewport goes to x = 278. In a viewport smaller than the label,
  // the 0 keeps the start of the text visible.
  move(std::max(0, area.width() - width() - kMargin), std::max(0, area.height() - height() - kMargin));
}
