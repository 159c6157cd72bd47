#pragma once
// What the last map build had to say (the cells left empty, old copies from
// the cache, a source that gives no pictures), kept over the top left corner
// of the map while that view is shown, whatever other parts of the program
// then write on the message line. A click opens the journal of the run,
// where the texts of the builds before it are kept too.
#include <QLabel>

class QScrollArea;

class MapNoticeLabel : public QLabel {
  Q_OBJECT

 public:
  explicit MapNoticeLabel(QScrollArea* box);

  // Empty hides the notice: the build had nothing to say.
  void SetNote(const QString& text);

 signals:
  void Clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Place();

  QScrollArea* box_;
};
