// Texts from outside (a server's answer, a file's or a list line's name, a
// source's credit) reach the status panels, their tool tips, the credit label
// and the server boxes as the characters they are: markup in them is never
// rendered, and no picture it names is loaded.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QScrollArea>
#include <QTextDocument>

#include "common/Cp1251.h"
#include "map/TileSourceLine.h"
#include "ui/AttributionLabel.h"
#include "ui/SourceBox.h"
#include "ui/StatusBar.h"

namespace {

const char* const kMarkup[] = {
    "<b>bold</b>",
    "<img src=/etc/hostname>",
    "<a href=\"http://example.org\">link</a> & more",
    "x < y <i>",
};

// What a person sees of a text Qt would show: rich text when it looks like
// markup, as Qt decides for tool tips and labels in automatic mode.
QString Shown(const QString& text) {
  QTextDocument document;
  if (Qt::mightBeRichText(text)) {
    document.setHtml(text);
  } else {
    document.setPlainText(text);
  }
  return document.toPlainText();
}

TEST(OutsideText, StatusPanelsAndTheirToolTipsShowMarkupAsText) {
  StatusBar bar({100, 100, 300});
  for (const char* text : kMarkup) {
    SCOPED_TRACE(text);
    bar.SetPanelText(kMessagePanel, text);
    EXPECT_EQ(bar.Panel(kMessagePanel)->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar.Panel(kMessagePanel)->text(), QString::fromLatin1(text));

    bar.SetPanelToolTip(kMessagePanel, text);
    EXPECT_EQ(Shown(bar.Panel(kMessagePanel)->toolTip()).trimmed(), QString::fromLatin1(text));
    EXPECT_EQ(bar.PanelToolTip(kMessagePanel), text) << "read back as it was set";
    EXPECT_EQ(bar.Panel(kMessagePanel)->accessibleDescription(), QString::fromLatin1(text));
  }
  bar.SetPanelToolTip(kMessagePanel, "");
  EXPECT_EQ(bar.PanelToolTip(kMessagePanel), "");
  bar.SetPanelText(kMessagePanel, "");
  EXPECT_TRUE(bar.Panel(kMessagePanel)->toolTip().isEmpty());
  // A tool tip in the program's code page, with a line break.
  const std::string russian = Ru("Карта: нет снимков\nв 3 из 9 клеток");
  bar.SetPanelToolTip(kMessagePanel, russian);
  EXPECT_EQ(bar.PanelToolTip(kMessagePanel), russian);
}

// The message line is narrow: its tool tip holds its text whole, then the
// second text, whichever was set last.
TEST(OutsideText, TheMessageLinesToolTipHoldsItsWholeText) {
  StatusBar bar({100, 100, 120});
  const std::string cut =
      Ru("Невозможно открыть порт телефона. /dev/ttyS4: нет такого устройства. Проверьте номер "
         "порта на вкладке «Настройки» и что телефон подключён.");
  const std::string second = Ru("Карта: нет снимков в 9 из 9 клеток.");
  bar.SetPanelToolTip(kMessagePanel, second);
  bar.SetPanelText(kMessagePanel, cut);
  const QString both = Shown(bar.Panel(kMessagePanel)->toolTip()).simplified();
  EXPECT_EQ(both.toStdString(), FromCp1251(cut + " " + second).toStdString());
  bar.SetPanelToolTip(kMessagePanel, "");
  EXPECT_EQ(Shown(bar.Panel(kMessagePanel)->toolTip()).simplified().toStdString(), FromCp1251(cut).toStdString());
}

TEST(OutsideText, TheCreditLineShowsMarkupAsText) {
  QScrollArea box;
  box.resize(400, 300);
  AttributionLabel label(&box);
  for (const char* text : kMarkup) {
    SCOPED_TRACE(text);
    label.SetAttribution(QString::fromLatin1(text));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), QString::fromLatin1(text));
    // Rendered, "<b>bold</b>" would be as wide as "bold"; as text it is as wide as all its characters.
    EXPECT_GE(label.sizeHint().width(), QFontMetrics(label.font()).horizontalAdvance(QString::fromLatin1(text)));
  }
}

TEST(OutsideText, ServerBoxesShowLineNamesAsTextAndNoSecret) {
  QComboBox box;
  const std::vector<std::string> lines = {
      "<b>Bold</b>|https://tiles.example/{z}/{x}/{y}.png",
      "<img src=/etc/hostname>|maps/region.mbtiles",
      "https://user:secret@tiles.example/{z}/{x}/{y}.png?key=hush",
      "http://127.0.0.1:8088/sat/",
  };
  FillSourceBox(&box, lines);
  ASSERT_EQ(box.count(), 4);
  EXPECT_EQ(box.itemText(0), "<b>Bold</b>");
  EXPECT_EQ(box.itemText(1), "<img src=/etc/hostname>");
  EXPECT_EQ(box.itemText(2), "tiles.example/{z}/{x}/{y}.png");
  EXPECT_EQ(box.itemText(3), "http://127.0.0.1:8088/sat/") << "a line in the original form shows as it is";
  for (int i = 0; i < box.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(box.itemData(i, Qt::ToolTipRole).isValid());
    EXPECT_EQ(box.itemText(i).indexOf("secret"), -1);
    EXPECT_EQ(box.itemText(i).indexOf("hush"), -1);
    box.setCurrentIndex(i);
    EXPECT_EQ(SelectedSourceLine(&box), lines[static_cast<size_t>(i)]) << "the build gets the whole line";
  }
}

}  // namespace
