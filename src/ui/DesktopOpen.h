#pragma once
// What the user is told when the desktop does not open one of Plover's files
// (the help page, SMS.txt): a desktop without a program for the file type
// otherwise does nothing visible, and the user cannot tell where the file is.
#include <QString>

// The box's text; fullPath is shown as it is, so it can be copied.
QString DesktopOpenFailureText(const QString& fullPath, bool exists);
