#include "ui/SourceEditDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <mutex>

#include "common/Cp1251.h"
#include "common/Workers.h"

namespace {

// The kinds in the order of the box.
constexpr TileSourceKind kKinds[] = {TileSourceKind::kUrlTemplate, TileSourceKind::kMbtilesFile,
                                     TileSourceKind::kLegacyPrefix};

int IndexOf(TileSourceKind kind) {
  for (int i = 0; i < 3; ++i) {
    if (kKinds[i] == kind) return i;
  }
  return 0;
}

QString KindHint(TileSourceKind kind) {
  switch (kind) {
    case TileSourceKind::kUrlTemplate:
      return SourceEditDialog::tr("Адрес снимка со строками {z} (масштаб), {x} и {y} (номер снимка; {-y} — считая с юга) "
               "или {q} (ключ квадрата), например https://tile.openstreetmap.org/{z}/{x}/{y}.png. "
               "Подпись — авторство, которое сервис просит показывать на карте.");
    case TileSourceKind::kMbtilesFile:
      return SourceEditDialog::tr("Файл карты MBTiles на этом компьютере: снимки читаются из него без сети.");
    case TileSourceKind::kLegacyPrefix:
      return SourceEditDialog::tr("Начало адреса в исходной форме: программа дописывает к нему kh?v=… (спутник) "
               "или mt?v=w… (карта). Строка такого вида — только адрес, без названия и подписи.");
  }
  return {};
}

// Shown relative to the working folder when the file lies below it, as list lines are.
QString AsListPath(const QString& chosen) {
  const QString relative = QDir::current().relativeFilePath(chosen);
  return relative.startsWith(QLatin1String("..")) ? chosen : relative;
}

}  // namespace

SourceEditDialog::SourceEditDialog(const std::string& line, SourceCheckSetup check, QWidget* parent)
    : QDialog(parent), original_(line), check_(std::move(check)) {
  setObjectName("SourceEditDialog");
  setWindowTitle(line.empty() ? tr("Новый источник снимков") : tr("Источник снимков"));
  Build();
  chooseMbtilesFile = [this] {
    return QFileDialog::getOpenFileName(this, tr("Файл MBTiles"), QDir::currentPath(),
                                        tr("Файлы MBTiles (*.mbtiles);;Все файлы (*)"));
  };
  const TileSourceFields f = line.empty() ? TileSourceFields{} : FieldsOfLine(line);
  kind_->setCurrentIndex(IndexOf(f.kind));
  name_->setText(FromCp1251(f.name));
  address_->setText(FromCp1251(f.address));
  attribution_->setText(FromCp1251(f.attribution));
  zoomLimited_->setChecked(f.zoomLimited);
  zoomFrom_->setValue(f.zoom.min);
  zoomTo_->setValue(f.zoom.max);
  KindChanged();
  connect(kind_, &QComboBox::currentIndexChanged, this, &SourceEditDialog::KindChanged);
  for (QLineEdit* edit : {name_, address_, attribution_})
    connect(edit, &QLineEdit::textChanged, this, &SourceEditDialog::FieldsChanged);
  connect(zoomLimited_, &QCheckBox::toggled, this, &SourceEditDialog::FieldsChanged);
  connect(zoomFrom_, &QSpinBox::valueChanged, this, &SourceEditDialog::FieldsChanged);
  connect(zoomTo_, &QSpinBox::valueChanged, this, &SourceEditDialog::FieldsChanged);
  connect(browse_, &QPushButton::clicked, this, &SourceEditDialog::Browse);
  connect(checkButton_, &QPushButton::clicked, this, &SourceEditDialog::StartCheck);
}

void SourceEditDialog::Build() {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  kind_ = new QComboBox(this);
  kind_->setObjectName("KindBox");
  kind_->addItems({tr("Шаблон адреса (URL)"), tr("Файл MBTiles"), tr("Префикс в исходной форме")});
  form->addRow(tr("Вид адреса:"), kind_);
  kindHint_ = new QLabel(this);
  kindHint_->setObjectName("KindHint");
  kindHint_->setWordWrap(true);
  form->addRow(kindHint_);
  name_ = new QLineEdit(this);
  name_->setObjectName("NameEdit");
  form->addRow(tr("Название:"), name_);
  address_ = new QLineEdit(this);
  address_->setObjectName("AddressEdit");
  browse_ = new QPushButton(tr("Файл…"), this);
  browse_->setObjectName("BrowseButton");
  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(address_, 1);
  addressRow->addWidget(browse_);
  form->addRow(tr("Адрес:"), addressRow);
  attribution_ = new QLineEdit(this);
  attribution_->setObjectName("AttributionEdit");
  form->addRow(tr("Подпись на карте:"), attribution_);
  zoomLimited_ = new QCheckBox(tr("Только масштабы источника от"), this);
  zoomLimited_->setObjectName("ZoomLimited");
  zoomFrom_ = new QSpinBox(this);
  zoomFrom_->setObjectName("ZoomFrom");
  zoomTo_ = new QSpinBox(this);
  zoomTo_->setObjectName("ZoomTo");
  for (QSpinBox* spin : {zoomFrom_, zoomTo_}) spin->setRange(0, kDeepestTemplateZoom);
  zoomTo_->setValue(kDeepestTemplateZoom);
  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(zoomLimited_);
  zoomRow->addWidget(zoomFrom_);
  zoomRow->addWidget(new QLabel(tr("до"), this));
  zoomRow->addWidget(zoomTo_);
  zoomRow->addStretch(1);
  form->addRow(zoomRow);
  auto* zoomHint = new QLabel(tr("Масштабы — в числах источника ({z}): масштаб L программы — это {z} = L − 1."), this);
  zoomHint->setWordWrap(true);
  form->addRow(zoomHint);
  layout->addLayout(form);

  problemLabel_ = new QLabel(this);
  problemLabel_->setObjectName("ProblemLabel");
  problemLabel_->setWordWrap(true);
  problemLabel_->setStyleSheet("color: #a00000");
  layout->addWidget(problemLabel_);

  auto* checkRow = new QHBoxLayout;
  checkButton_ = new QPushButton(tr("Проверить"), this);
  checkButton_->setObjectName("CheckButton");
  checkButton_->setToolTip(tr("Запросить один снимок в центре карты через этот источник"));
  checkPicture_ = new QLabel(this);
  checkPicture_->setObjectName("CheckPicture");
  checkPicture_->setFixedSize(256, 256);
  checkPicture_->setFrameShape(QFrame::StyledPanel);
  checkResult_ = new QLabel(this);
  checkResult_->setObjectName("CheckResult");
  checkResult_->setWordWrap(true);
  checkResult_->setTextFormat(Qt::PlainText);
  auto* checkText = new QVBoxLayout;
  checkText->addWidget(checkButton_, 0, Qt::AlignLeft);
  checkText->addWidget(checkResult_, 1);
  checkRow->addLayout(checkText, 1);
  checkRow->addWidget(checkPicture_);
  layout->addLayout(checkRow);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("OkButton");
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (!Line().empty()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void SourceEditDialog::KindChanged() {
  const TileSourceKind kind = kKinds[std::max(0, kind_->currentIndex())];
  const bool fields = kind != TileSourceKind::kLegacyPrefix;
  for (QWidget* w : std::initializer_list<QWidget*>{name_, attribution_, zoomLimited_, zoomFrom_, zoomTo_})
    w->setEnabled(fields);
  browse_->setEnabled(kind == TileSourceKind::kMbtilesFile);
  kindHint_->setText(KindHint(kind));
  FieldsChanged();
}

TileSourceFields SourceEditDialog::CurrentFields(QString& outsideCp1251) const {
  const TileSourceKind kind = kKinds[std::max(0, kind_->currentIndex())];
  TileSourceFields f;
  f.kind = kind;
  outsideCp1251.clear();
  std::vector<QLineEdit*> edits{address_};
  if (kind != TileSourceKind::kLegacyPrefix) edits = {name_, address_, attribution_};
  for (QLineEdit* edit : edits) {
    if (const std::optional<QChar> c = FirstCharOutsideCp1251(edit->text()); c && outsideCp1251.isEmpty()) {
      outsideCp1251 = tr("Знак «%1» нельзя записать в файл списка: список хранится в кодировке Windows-1251, "
                         "в которой этого знака нет. Уберите его или замените.")
                          .arg(*c);
    }
  }
  f.address = ToCp1251(address_->text());
  if (kind != TileSourceKind::kLegacyPrefix) {
    f.name = ToCp1251(name_->text());
    f.attribution = ToCp1251(attribution_->text());
    f.zoomLimited = zoomLimited_->isChecked();
    f.zoom = {zoomFrom_->value(), zoomTo_->value()};
  }
  return f;
}

void SourceEditDialog::FieldsChanged() {
  ++generation_;
  zoomFrom_->setEnabled(zoomLimited_->isEnabled() && zoomLimited_->isChecked());
  zoomTo_->setEnabled(zoomLimited_->isEnabled() && zoomLimited_->isChecked());
  QString outside;
  const TileSourceFields fields = CurrentFields(outside);
  if (!outside.isEmpty()) {
    composed_ = {};
    problem_ = outside;
  } else if (!original_.empty() && SameSource(fields, FieldsOfLine(original_)) &&
             ParseTileSourceLine(original_).Usable()) {
    composed_ = {original_, {}};
    problem_.clear();
  } else {
    composed_ = ComposeTileSourceLine(fields);
    problem_ = FromCp1251(composed_.refusal);
  }
  problemLabel_->setText(problem_);
  ok_->setEnabled(composed_.Ok() && !composed_.line.empty());
}

std::string SourceEditDialog::Line() const { return composed_.Ok() ? composed_.line : std::string(); }

QString SourceEditDialog::Problem() const { return problem_; }

void SourceEditDialog::Browse() {
  const QString chosen = chooseMbtilesFile ? chooseMbtilesFile() : QString();
  if (!chosen.isEmpty()) address_->setText(AsListPath(chosen));
}

void SourceEditDialog::StartCheck() {
  if (checkRunning_) return;
  checkPicture_->clear();
  if (!composed_.Ok() || composed_.line.empty()) {
    // A line that cannot be kept is not asked for: the reason is the answer.
    checkResult_->setText(problem_.isEmpty() ? tr("Укажите адрес источника.") : problem_);
    emit checkShown();
    return;
  }
  SourceCheckInputs inputs = check_.inputs;
  inputs.line = composed_.line;
  // The result comes back through the dialog's mailbox, and only while the
  // dialog is still there.
  const int generation = generation_;
  auto job = [this, outlet = results_->outlet(), inputs, generation] {
    SourceCheckResult result = CheckTileSource(inputs);
    outlet.Post([this, result = std::move(result), generation] { ShowCheck(result, generation); });
  };
  const bool started = check_.start ? check_.start(job) : ownChecks_.Start(job);
  if (!started) {
    checkResult_->setText(tr("Проверку не удалось запустить: системе не хватает потоков. Попробуйте ещё раз."));
    emit checkShown();
    return;
  }
  checkRunning_ = true;
  checkButton_->setEnabled(false);
  checkResult_->setText(tr("Запрос снимка…"));
}

void SourceEditDialog::ShowCheck(const SourceCheckResult& result, int generation) {
  checkRunning_ = false;
  checkButton_->setEnabled(true);
  if (result.trafficBytes > 0) emit trafficUsed(result.trafficBytes);
  if (generation != generation_) {
    // The fields changed while the tile was on its way: it is not theirs.
    checkResult_->clear();
    return;
  }
  if (!result.picture.isNull()) checkPicture_->setPixmap(QPixmap::fromImage(result.picture));
  checkResult_->setText(FromCp1251(result.text));
  emit checkShown();
}
