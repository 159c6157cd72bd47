#pragma once
// A working folder with the files the start-up sequence reads, and a main
// window built in it with every outside hook replaced.
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "app/Program.h"
#include "support/TempWorkDir.h"
#include "ui/Form1.h"

struct StartedWindow {
  // The window goes before the program's objects it observes.
  std::unique_ptr<Program> program;
  std::unique_ptr<TForm1> form;
  QStringList errorBoxes;
  // The close's questions and the answers they get: stay open after a failed
  // save, keep a password the store cannot take for this run only.
  QStringList questions;
  bool closeWithoutSaving = false;
  bool keepPasswordInFile = false;
};

inline std::unique_ptr<StartedWindow> StartWindow() {
  auto w = std::make_unique<StartedWindow>();
  w->program = std::make_unique<Program>();
  w->form = std::make_unique<TForm1>(*w->program);
  StartedWindow* raw = w.get();
  WindowHooks& hooks = w->form->hooks();
  hooks.showErrorBox = [raw](const QString& text) { raw->errorBoxes << text; };
  hooks.shellOpen = [](const QString&, bool) {};
  hooks.askCloseWithoutSaving = [raw](const QString& question) {
    raw->questions << question;
    return raw->closeWithoutSaving;
  };
  hooks.askKeepPasswordInFile = [raw](const QString& question) {
    raw->questions << question;
    return raw->keepPasswordInFile;
  };
  return w;
}

inline void WriteListFiles(const TempWorkDir& dir) {
  dir.write("toTracker.txt", "WHERE\r\nSTATUS\r\n");
  dir.write("GoogleServers.txt", "http://a.example/sat/\r\nhttp://b.example/sat/\r\n");
  dir.write("MapServers.txt", "http://a.example/map/\r\nhttp://b.example/map/\r\nhttp://c.example/map/\r\n");
}
