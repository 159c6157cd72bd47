// The forwarding targets on the settings tab: one line per target, as its
// sender last told it.
#include <QGroupBox>
#include <QLabel>
#include <QStringList>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "ui/Form1.h"
#include "ui/SettingsTab.h"

void TForm1::FollowForwarding() {
  Forwarding& forwarding = program_.forwarding();
  connect(&forwarding, &Forwarding::StateChanged, this, &TForm1::ShowForwardingStates);
  ShowForwardingStates();
}

void TForm1::ShowForwardingStates() {
  const Forwarding& forwarding = program_.forwarding();
  QStringList lines;
  for (const ForwardTargetState& state : forwarding.States()) lines << ForwardingLine(state);
  for (const std::string& problem : forwarding.Problems()) lines << FromCp1251(problem);
  settingsTab->ForwardStates->setText(lines.join(u'\n'));
  settingsTab->ForwardGroup->setVisible(!lines.isEmpty());
}
