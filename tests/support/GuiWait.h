#pragma once
// Small helpers of the window tests: a named child control, and serving the
// GUI thread until a condition holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>

// The child of that object name; a failed expectation when there is none.
template <typename W>
W* Child(QWidget& parent, const char* name) {
  W* w = parent.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Serves the GUI thread until done() holds; false after the limit.
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
