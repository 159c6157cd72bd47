// Phone handlers of the main window: filled in by the phone code.
#include "shell/Form1.h"

void TForm1::CheckBox2Click() {}

void TForm1::Timer1Timer() {}

void TForm1::Button3Click() {}

void TForm1::Button4Click() {}

void TForm1::ClosePhonePort() {}
