#pragma once
// The credit line a tile source asks for, drawn over the map in the bottom
// right corner of the part of the view the user sees. It sits on the scroll
// box's viewport, not on the 768 x 768 block, so it stays in that corner
// while the block scrolls, and it lets the mouse through to the pointer.
#include <QLabel>

class QScrollArea;

class AttributionLabel : public QLabel {
  Q_OBJECT

 public:
  explicit AttributionLabel(QScrollArea* box);

  // Empty hides the label: sources in the original form carry no credit.
  void SetAttribution(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  QScrollArea* box_;
};
