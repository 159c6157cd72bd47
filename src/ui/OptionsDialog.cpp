/*
 * Lets the user edit the address service, server contact, silence alarm and language, and saves
 * them to the ini file. The constructor has Build create the widgets and then fills them from the
 * current options. On OK, Accept collects the fields with Read, has CheckAppOptions judge them,
 * and only then replaces options_ and saves. A refusal keeps the dialog open with the reason in
 * its label, while a failed save still closes it with the new options in force. Cancel leaves
 * options_ as it was passed in.
 */
#include "ui/OptionsDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "common/Cp1251.h"
#include "shell/FileError.h"

namespace {

QLabel* Explanation(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  QFont small = label->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  label->setFont(small);
  return label;
}

// Each language is named in itself, so that whoever cannot read the other
// one still finds their own.
struct Language {
  // The code is both the value stored in the options and the one compared with the configured
  // language after trimming and lowercasing, so it must be lower case.
  const char* code;
  const char* name;
};
// not translated: a language's name in that very language
constexpr Language kLanguages[] = {{"ru", "Русский"}, {"en", "English"}};

}  // namespace

// options_ is filled before Build runs, because Build reads the configured language from it.
OptionsDialog::OptionsDialog(const AppOptions& current, const QString& iniFile, QWidget* parent)
    : QDialog(parent), iniFile_(iniFile), options_(current) {
  setObjectName("OptionsDialog");
  setWindowTitle(tr("Параметры"));
  Build();
  // Accept calls this without testing it, so whoever replaces it must assign something callable.
  showError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  none_->setChecked(current.addressService == AddressServiceKind::kNone);
  original_->setChecked(current.addressService == AddressServiceKind::kOriginal);
  nominatim_->setChecked(current.addressService == AddressServiceKind::kNominatim);
  addressUrl_->setText(current.addressServiceBaseUrl);
  nominatimUrl_->setText(current.nominatimBaseUrl);
  contact_->setText(current.tileContact);
  // Relies on the range set in Build: a spin box clamps its value, and with the default maximum of
  // 99 a setting of 120 would become 99. Values above 1440 are shown, and saved on OK, as 1440.
  silence_->setValue(current.reportSilenceMinutes);
  const int language = language_->findData(current.language.trimmed().toLower());
  // findData gives -1 when nothing matches, and the first entry is taken then. " EN " finds "en";
  // an untranslated "DE" is looked up as "de", misses the stored "DE", and still lands on the
  // first entry, which holds it.
  language_->setCurrentIndex(std::max(language, 0));
  // Sets the URL fields once explicitly, for the case that no button above was toggled.
  AddressChoiceChanged();
}

void OptionsDialog::Build() {
  auto* layout = new QVBoxLayout(this);

  auto* address = new QGroupBox(tr("Служба адресов"), this);
  auto* addressLayout = new QVBoxLayout(address);
  addressLayout->addWidget(Explanation(
      address, tr("Откуда брать адрес показанной точки (при отмеченном «Показывать адрес» на вкладке «Настройки»).")));
  none_ = new QRadioButton(tr("Не спрашивать адрес"), address);
  none_->setObjectName("AddressNone");
  original_ = new QRadioButton(tr("Служба в исходной форме (получает номер трекера и пароль)"), address);
  original_->setObjectName("AddressOriginal");
  addressUrl_ = new QLineEdit(address);
  addressUrl_->setObjectName("AddressUrlEdit");
  addressUrl_->setPlaceholderText(QStringLiteral("http://host:port"));
  nominatim_ = new QRadioButton(tr("Nominatim (получает только координаты)"), address);
  nominatim_->setObjectName("AddressNominatim");
  nominatimUrl_ = new QLineEdit(address);
  nominatimUrl_->setObjectName("NominatimUrlEdit");
  nominatimUrl_->setPlaceholderText(QStringLiteral("https://nominatim.openstreetmap.org/"));
  // The group gives one signal for all three buttons. A switch fires it twice, once for the button
  // going off and once for the one going on, which is harmless because the handler only reads the
  // current state.
  auto* group = new QButtonGroup(this);
  for (QRadioButton* b : {none_, original_, nominatim_}) group->addButton(b);
  addressLayout->addWidget(none_);
  addressLayout->addWidget(original_);
  addressLayout->addWidget(addressUrl_);
  addressLayout->addWidget(nominatim_);
  addressLayout->addWidget(nominatimUrl_);
  addressLayout->addWidget(Explanation(
      address, tr("Публичный Nominatim принимает не больше одного запроса в секунду; программа так и спрашивает.")));
  layout->addWidget(address);

  auto* form = new QFormLayout;
  contact_ = new QLineEdit(this);
  contact_->setObjectName("ContactEdit");
  contact_->setPlaceholderText(QString::fromStdString(DefaultAppConfig().TileContact));
  form->addRow(tr("Контакт для серверов:"), contact_);
  form->addRow(Explanation(this,
                           tr("Адрес почты (mailto:…) или сайта, по которому владельцы серверов карт и адресов могут "
                              "связаться с вами; уходит в заголовке User-Agent каждого запроса. Пусто — адрес проекта.")));
  silence_ = new QSpinBox(this);
  silence_->setObjectName("SilenceSpin");
  silence_->setRange(0, 24 * 60);
  silence_->setSuffix(tr(" мин"));
  // Shown in place of the number at the minimum, so 0 reads as switched off and not as zero
  // minutes.
  silence_->setSpecialValueText(tr("выключен"));
  form->addRow(tr("Сигнал тишины:"), silence_);
  form->addRow(Explanation(this,
                           tr("Уведомление на рабочем столе, когда от трекера столько минут нет ни одного отчёта. "
                              "0 — не напоминать.")));
  language_ = new QComboBox(this);
  language_->setObjectName("LanguageBox");
  // No Language= at all lets the desktop's locale decide at each start. So
  // does a value the program has no translation for: it stays in the file
  // as it is until another choice is made.
  const QString configured = options_.language.trimmed().toLower();
  const bool known = std::any_of(std::begin(kLanguages), std::end(kLanguages),
                                 [&](const Language& l) { return configured == QLatin1String(l.code); });
  // The first entry carries an unknown value unchanged, with its case and spaces, so that Read
  // returns it as it was; for a known or absent language its data is empty.
  language_->addItem(tr("Как на рабочем столе"), known ? QString() : options_.language);
  for (const Language& l : kLanguages) language_->addItem(QString::fromUtf8(l.name), QString::fromLatin1(l.code));
  form->addRow(tr("Язык:"), language_);
  form->addRow(Explanation(this, tr("Язык надписей и сообщений программы. «Как на рабочем столе» — русский, если "
                                    "рабочий стол говорит по-русски, иначе английский. Новый язык действует со "
                                    "следующего запуска программы.")));
  layout->addLayout(form);

  problem_ = new QLabel(this);
  problem_->setObjectName("ProblemLabel");
  problem_->setWordWrap(true);
  problem_->setStyleSheet("color: #a00000");
  layout->addWidget(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("OkButton");
  layout->addWidget(buttons);
  // OK goes to Accept and not straight to QDialog::accept, which would close the dialog before the
  // values are checked.
  connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::Accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(group, &QButtonGroup::buttonToggled, this, &OptionsDialog::AddressChoiceChanged);
}

void OptionsDialog::AddressChoiceChanged() {
  addressUrl_->setEnabled(original_->isChecked());
  nominatimUrl_->setEnabled(nominatim_->isChecked());
}

AppOptions OptionsDialog::Read() const {
  AppOptions o;
  o.addressService = original_->isChecked()    ? AddressServiceKind::kOriginal
                     : nominatim_->isChecked() ? AddressServiceKind::kNominatim
                                               : AddressServiceKind::kNone;
  // Both URLs are read whichever service is chosen; a disabled field keeps its text, so switching
  // the service does not lose the other address.
  o.addressServiceBaseUrl = addressUrl_->text().trimmed();
  o.nominatimBaseUrl = nominatimUrl_->text().trimmed();
  o.tileContact = contact_->text().trimmed();
  o.reportSilenceMinutes = silence_->value();
  o.language = language_->currentData().toString();
  return o;
}

void OptionsDialog::Accept() {
  const AppOptions read = Read();
  // The refusal comes as Cp1251 text, and an empty one means the options are acceptable. Returning
  // here leaves options_ and the file untouched.
  if (const std::string refusal = CheckAppOptions(read); !refusal.empty()) {
    problem_->setText(FromCp1251(refusal));
    return;
  }
  problem_->clear();
  // Assigned before saving, so the new options hold for this run whether or not the write
  // succeeds.
  options_ = read;
  const int err = SaveAppOptions(iniFile_.toLocal8Bit().toStdString(), read);
  saved_ = err == 0;
  if (!saved_) {
    // The file name is left empty because the message below adds the absolute path itself.
    const QString why = FromCp1251(FileError::FromErrno(err, std::string()).what());
    // The two-argument arg fills both places in one pass, so a "%2" occurring inside the reason
    // would not be replaced by the path.
    showError(tr("Параметры не сохранены. %1: %2. Они действуют до закрытия программы.")
                  .arg(why, QFileInfo(iniFile_).absoluteFilePath()));
  }
  // Closes as accepted even after a failed save; the caller learns of the failure from
  // SavedToFile.
  accept();
}
