#include "ui/MapNoticeLabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <algorithm>

namespace {
constexpr int kMargin = 4;
// Wide enough for a sentence a line, narrow enough to leave most of the view to the map.
constexpr int kMostWidth = 420;
}  // namespace

MapNoticeLabel::MapNoticeLabel(QScrollArea* box) : QLabel(box->viewport()), box_(box) {
  setObjectName(QStringLiteral("MapNotice"));
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setCursor(Qt::PointingHandCursor);
  setToolTip(tr("Щёлкните, чтобы открыть журнал сообщений"));
  // A warning's pale amber, readable on any tile, apart from the credit's white.
  setStyleSheet(
      QStringLiteral("QLabel { color: #202020; background: rgba(255, 236, 179, 230); border: 1px solid #c8a040; "
                     "padding: 2px 5px; }"));
  box_->viewport()->installEventFilter(this);
  hide();
}

void MapNoticeLabel::SetNote(const QString& text) {
  setText(text);
  setAccessibleName(text);
  if (text.isEmpty()) {
    hide();
    return;
  }
  Place();
  show();
  raise();
}

bool MapNoticeLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_->viewport() && event->type() == QEvent::Resize && isVisible()) Place();
  return QLabel::eventFilter(watched, event);
}

void MapNoticeLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
  QLabel::mouseReleaseEvent(event);
}

void MapNoticeLabel::Place() {
  // A short note takes only its own width; a long one wraps.
  const int natural = fontMetrics().horizontalAdvance(text()) + contentsMargins().left() + contentsMargins().right() +
                      2 * margin() + 12;
  const int width = std::max(1, std::min({natural, kMostWidth, box_->viewport()->width() - 2 * kMargin}));
  resize(width, heightForWidth(width));
  move(kMargin, kMargin);
}
