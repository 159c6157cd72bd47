#pragma once
// The widgets of the map view: nine picture cells of one tile each and the
// transparent overlay above them that takes the pointer and carries the marker.
// Both own a QImage and paint it; all calls belong on the GUI thread (workers
// decode into a QImage and hand it over through the window's mailbox). The
// pictures are made when first drawn on or asked for: 4.6 MB filled before
// the window could show would hold up the start.
#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

// One 256 x 256 tile cell.
class MapCell : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 256;
  explicit MapCell(QWidget* parent = nullptr);

  const QImage& Image() const;
  // Draws picture at the top-left corner of the cell; the cell keeps its size,
  // a larger picture is cut and a smaller one leaves the rest as it was.
  void SetImage(const QImage& picture);
  // Paints on the cell's picture and shows the result.
  void Paint(const std::function<void(QPainter&)>& draw);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable QImage image_;  // white until drawn on
};

// The 768 x 768 overlay above the cells: transparent except for what is drawn
// on it, and the receiver of clicks, double-clicks and pointer moves.
class MapOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 768;
  explicit MapOverlay(QWidget* parent = nullptr);

  const QImage& Image() const;
  // Makes the overlay fully transparent again.
  void Clear();
  void Paint(const std::function<void(QPainter&)>& draw);

 signals:
  void Clicked();
  void DoubleClicked();
  void PointerMoved(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  mutable QImage image_;  // transparent until drawn on
};
