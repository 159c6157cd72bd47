#pragma once
// Text that comes from outside (a report, a reply of a service, a history
// file) as a widget shows it. Such a text can be megabytes long and hold any
// byte; a label or list row fed all of it takes seconds and memory to lay
// out and still shows only its start. What is kept or saved stays whole:
// this is for display only.
#include <QString>
#include <string_view>

// At most this many characters of a text are shown.
inline constexpr size_t kScreenTextChars = 300;

// The first kScreenTextChars characters of a code page 1251 text, with an
// ellipsis after them when the text goes on. A NUL byte, which would end the
// text for some widgets, shows as the symbol for NUL.
QString ScreenText(std::string_view bytes);
