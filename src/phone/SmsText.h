#pragma once
// Text helpers for SMS texts (code page 1251 bytes).
#include <string>

// Cyrillic letters written in Latin letters (Ч -> "CH", Ъ and Ь -> "'"); every other byte passes.
// The result can be longer than the text.
std::string Translit(const std::string& text);
