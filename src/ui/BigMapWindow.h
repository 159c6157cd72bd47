#pragma once
// «Большая карта»: a top-level window, resizable and maximisable, whose map
// fills it, with a status line for the pointer's position and what the map
// has to say. F11 fills the screen with it and back; Escape leaves the full
// screen. It is told what to show in plain values and tells what the user
// chose through its view's signals; it never sees the main window.
#include <QWidget>

#include "ui/BigMapView.h"

class QLabel;
class QStatusBar;

class BigMapWindow : public QWidget {
  Q_OBJECT

 public:
  // connections and connectionsOf as the view takes them (BigMapView).
  explicit BigMapWindow(QWidget* parent = nullptr, int connections = TileLoader::kMaxConnections,
                        const HttpClient* connectionsOf = nullptr);

  BigMapView& View() { return *view_; }
  QLabel& Message() { return *message_; }
  QLabel& Pointer() { return *pointer_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  BigMapView* view_;
  QStatusBar* status_;
  QLabel* message_;
  QLabel* pointer_;
};
