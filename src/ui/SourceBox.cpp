#include "ui/SourceBox.h"

#include "common/Cp1251.h"
#include "map/TileSourceLine.h"

namespace {
// The line as its bytes: not every cp1251 byte comes back from a QString.
constexpr int kLineRole = Qt::UserRole;
}  // namespace

void FillSourceBox(QComboBox* box, const std::vector<std::string>& lines) {
  box->clear();
  for (const std::string& line : lines) {
    const std::string name = SourceDisplayName(ParseTileSourceLine(line));
    if (name == line) {
      box->addItem(FromCp1251(line));
    } else {
      box->addItem(FromCp1251(name), QByteArray::fromStdString(line));
    }
  }
  box->setCurrentIndex(-1);
}

std::string SelectedSourceLine(const QComboBox* box) {
  const QVariant line = box->currentData(kLineRole);
  if (line.isValid()) return line.toByteArray().toStdString();
  return ToCp1251(box->currentText());
}
