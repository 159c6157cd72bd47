#pragma once
// The about tab: who made Plover and where to find them.
#include <QWidget>

class QGroupBox;
class QLabel;

class AboutTab : public QWidget {
  Q_OBJECT

 public:
  // siteAddress is shown as a link; the window decides what a click opens.
  explicit AboutTab(const QString& siteAddress, QWidget* parent = nullptr);

  QGroupBox* GroupBox6;
  QLabel* Label14;  // author line
  QLabel* Label18;
  QLabel* Label16;  // link to the developer's site
  QLabel* Label17;  // e-mail line
  QLabel* Label22;  // the licence
};
