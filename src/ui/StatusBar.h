#pragma once
// The map tab's status bar: a row of fixed-width text panels. Each panel is a
// label whose accessible name follows its text, so screen readers and
// end-to-end drivers can read the message line.
#include <QFrame>
#include <QLabel>
#include <string>
#include <vector>

// The panels of the map tab's status bar, left to right.
enum StatusPanel : int {
  kTrafficCaptionPanel = 0,  // "Трафик:"
  kTrafficPanel = 1,         // bytes received so far
  kMessagePanel = 2,         // the message line of the whole program
  kTickPanel = 3,            // time of the latest polling tick
  kBusyPanel = 4,            // "!!!" while a polling pass runs
};

class StatusBar : public QFrame {
  Q_OBJECT

 public:
  // One panel per width, left to right.
  StatusBar(const std::vector<int>& widths, QWidget* parent = nullptr);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // text is code page 1251; it is shown as ScreenText shows it. An index
  // outside the panels is ignored.
  void SetPanelText(int index, const std::string& text);
  std::string PanelText(int index) const;
  // A second text for a panel whose own text says something else; empty
  // removes it. The panel's tool tip shows its own text whole, then this one,
  // as plain text whatever they hold; PanelToolTip gives the second back as
  // it was set.
  void SetPanelToolTip(int index, const std::string& text);
  std::string PanelToolTip(int index) const;
  QLabel* Panel(int index) const;

 signals:
  // A click with the left button on a panel.
  void PanelClicked(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void ShowToolTip(QLabel* panel);

  std::vector<QLabel*> panels_;
};
