// The peer of Plover's start: a Qt window of the same size, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(800, 600);
  window.show();
  return app.exec();
}
