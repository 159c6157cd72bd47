#pragma once
// The map tab: position entry, the map and phone buttons, and the 3 x 3 view.
// The window's status bar sits below it on the same page.
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class AttributionLabel;
class MapNoticeLabel;
class MapCell;
class MapOverlay;
class MaskEdit;

class MapTab : public QWidget {
  Q_OBJECT

 public:
  explicit MapTab(QWidget* parent = nullptr);

  // Cell k = 1..9, row by row; nullptr outside.
  MapCell* Cell(int k) const;
  // The page's column, for what the window puts below the view.
  QVBoxLayout* Column() const { return column_; }

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QComboBox* ComboBox1;  // zoom level
  QLabel* Label10;
  MaskEdit* MaskEdit1;  // latitude
  QLineEdit* Edit3;     // its hemisphere letter
  QLabel* Label11;
  MaskEdit* MaskEdit2;         // longitude
  QLineEdit* Edit4;            // its hemisphere letter
  QPushButton* Button1;        // show map
  QProgressBar* ProgressBar2;  // tiles done
  QProgressBar* ProgressBar1;  // bytes of the current transfer
  QPushButton* Button2;        // stop
  QCheckBox* CheckBox2;        // connect to the phone
  QRadioButton* RadioButton4;  // satellite layer
  QRadioButton* RadioButton5;  // street-map layer
  QLabel* Label20;
  QComboBox* ComboBox3;  // command to send
  QPushButton* Button3;  // send to the tracker
  QPushButton* Button4;  // view SMS.txt
  QPushButton* Button5;  // history window
  // Shown once there are several trackers: the tracker a command goes to,
  // beside «Текст СМС:», and the pin that keeps the map on that tracker
  // whatever the others report.
  QComboBox* TrackerBox;
  QToolButton* PinButton;
  QScrollArea* ScrollBox1;
  QWidget* MapContent;  // the 768 x 768 area inside ScrollBox1
  MapCell* Image2;
  MapCell* Image3;
  MapCell* Image4;
  MapCell* Image5;
  MapCell* Image6;
  MapCell* Image7;
  MapCell* Image8;
  MapCell* Image9;
  MapCell* Image10;
  MapOverlay* PaintBox1;
  AttributionLabel* Attribution;  // the shown source's credit, over the view
  MapNoticeLabel* MapNotice;      // what the last build had to say, over the view

 private:
  void BuildControls();
  void BuildView();

  QVBoxLayout* column_;
  QButtonGroup* layerGroup_;
};
