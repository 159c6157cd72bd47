#pragma once
// The letters of the hemisphere fields beside the latitude and the longitude.
// koord.dat and the engines know them as the Russian letters С, Ю, В, З (code
// page 1251; N, S, E, W and a sign are read as well); the fields show them in
// the interface's language, so an English window reads N and E, not С and В.
#include <QString>
#include <string>

// The letter a field shows for hemisphere 'N', 'S', 'E' or 'W'.
QString ShownHemisphereLetter(char hemisphere);
// What a field shows for the letter stored (code page 1251): a Russian
// letter in the interface's language, anything else as it is.
QString ShownHemisphere(const std::string& stored);
// The letter to store and to read for what a field holds: the interface's
// letter back as the Russian one, anything typed otherwise as it is.
std::string StoredHemisphere(const QString& shown);
