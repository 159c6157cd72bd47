#pragma once
// The dialog that asks for the SIM card's PIN while the phone connects. The
// PIN goes straight to the connect sequence: the dialog keeps no copy.
#include <string>

class QWidget;

// Shows the dialog (GUI thread only) and waits for it. True with pin set
// when the user gave a PIN of 4 to 8 digits; false when the dialog was
// cancelled. The dialog's object name is "PinDialog", its field's "PinEdit".
bool AskSimPin(QWidget* parent, std::string& pin);
