/*
 * Asks for the SIM card's PIN in a modal dialog and returns true once at least four digits were
 * confirmed with OK. The caller's pin is written only in that case and keeps its value after a
 * cancel.
 */
#include "ui/PinDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

bool AskSimPin(QWidget* parent, std::string& pin) {
  QDialog dialog(parent);
  dialog.setObjectName("PinDialog");
  dialog.setWindowTitle(QCoreApplication::translate("PinDialog", "PIN-код SIM-карты"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QCoreApplication::translate("PinDialog",
                                                       "SIM-карта телефона ждёт PIN-код. Введите его (от 4 до 8 цифр).\n"
                                                       "Программа передаёт его телефону и нигде не сохраняет."),
                           &dialog);
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName("PinEdit");
  edit->setEchoMode(QLineEdit::Password);
  edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  // The pattern limits the field to eight digits but allows fewer, even none; the minimum of four
  // is kept by the OK button and the test after exec.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,8}"), edit));
  edit->setAccessibleName(QCoreApplication::translate("PinDialog", "PIN-код"));
  label->setBuddy(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // textChanged does not fire for the initial empty field, so the button has to start disabled.
  ok->setEnabled(false);
  QObject::connect(edit, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(text.size() >= 4); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  const bool given = dialog.exec() == QDialog::Accepted && edit->text().size() >= 4;
  if (given) pin = edit->text().toStdString();
  // Empties the field on either outcome, and must come after the digits are copied.
  edit->clear();
  return given;
}
