#include "ui/AboutTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/DesignLayout.h"

using namespace design;

AboutTab::AboutTab(const QString& siteAddress, QWidget* parent) : QWidget(parent) {
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  GroupBox6 = new QGroupBox(this);
  GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
  fill->addWidget(GroupBox6);

  Label14 = MakeLabel(GroupBox6, "Label14", tr("Разработчик: команда Plover"), 16, 24);
  Label18 = MakeLabel(GroupBox6, "Label18", tr("Сайт:"), 16, 48);
  Label16 = MakeLabel(GroupBox6, "Label16", siteAddress, 56, 48);
  QFont link = Label16->font();
  link.setUnderline(true);
  Label16->setFont(link);
  QPalette palette = Label16->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  Label16->setPalette(palette);
  Label16->setCursor(Qt::PointingHandCursor);
  Label16->adjustSize();
  Label17 = MakeLabel(GroupBox6, "Label17", U("E-mail: support@plover.example.org"), 16, 72);
  Label22 = MakeLabel(GroupBox6, "Label22",
                      tr("Лицензия: GNU GPL версии 3 или любой более поздней (GPL-3.0-or-later), "
                        "без каких-либо гарантий. Полный текст: файл LICENSE."),
                      16, 96);
}
