// Moving the settings controls and the coordinate fields to and from their
// files. The file codecs live beside this file; wiring them in here is the
// next step, and until then nothing is restored or kept across runs.
#include "shell/Form1.h"

void TForm1::LoadSettings() {}

void TForm1::LoadPosition() {}

void TForm1::SaveSettings() {}

void TForm1::SavePosition() {}
