// The window's pages: the map tab with the status bar below it, the settings
// and about tabs, and the help and exit tabs, which act when selected.
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "ui/AboutTab.h"
#include "ui/DesignLayout.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

void TForm1::BuildLayout() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);

  mapTab = new MapTab;
  settingsTab = new SettingsTab;
  aboutTab = new AboutTab(FromCp1251(program_.session().Config().DeveloperSiteAddress));
  aboutTab->Label16->installEventFilter(this);
  BuildStatusBar();

  TabSheet1 = mapTab;
  TabSheet2 = settingsTab;
  TabSheet3 = aboutTab;
  TabSheet4 = new QWidget;
  TabSheet5 = new QWidget;
  const char* names[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"};
  const char* captions[] = {QT_TR_NOOP("Карта"), QT_TR_NOOP("Настройки"), QT_TR_NOOP("О программе"),
                            QT_TR_NOOP("Помощь"), QT_TR_NOOP("Выход")};
  QWidget* sheets[] = {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5};
  for (int i = 0; i < 5; ++i) {
    sheets[i]->setObjectName(QString::fromLatin1(names[i]));
    PageControl1->addTab(sheets[i], tr(captions[i]));
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(5000);
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setInterval(200);
  Timer2->start();
}

void TForm1::BuildStatusBar() {
  StatusBar1 = new StatusBar({50, 80, 592, 50, 50}, mapTab);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->SetPanelText(kTrafficCaptionPanel, ToCp1251(tr("Трафик:")));
  StatusBar1->SetPanelText(kTrafficPanel, "0");
  mapTab->Column()->addWidget(StatusBar1);
}
