#include "map/AddressLookup.h"

#include <QCheckBox>
#include <QLineEdit>

#include "common/TrackerNumber.h"
#include "coords/CoordText.h"
#include "map/MapBuild.h"
#include "map/TileFetch.h"
#include "map/TileRequest.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

struct AddressInputs {
  std::string base;
  std::string phone;
  std::string password;
  bool wanted = false;
  std::string latitude;
  std::string longitude;
  std::string proxyHost;
  int proxyPort = 0;
};

AddressInputs ReadInputs(const TForm1& form) {
  AddressInputs in;
  in.base = form.appConfig.AddressServiceBaseUrl;
  in.phone = TForm1::TextOf(form.settingsTab->Edit6);
  in.password = TForm1::TextOf(form.settingsTab->Edit5);
  in.wanted = form.settingsTab->CheckBox1->isChecked();
  in.latitude = MaskedToDegrees(form.mapTab->MaskEdit1->MaskedText(), form.mapTab->MaskEdit1->EditMask());
  in.longitude = MaskedToDegrees(form.mapTab->MaskEdit2->MaskedText(), form.mapTab->MaskEdit2->EditMask());
  in.proxyHost = TForm1::TextOf(form.settingsTab->Edit1);
  in.proxyPort = form.settingsTab->SpinEdit1->Value();
  return in;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string AddressMessage(const std::string& body) {
  size_t end = body.size();
  while (end > 0 && IsLineBreak(body[end - 1])) --end;
  std::string line;
  line.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    if (!IsLineBreak(body[i])) {
      line += body[i];
    } else if (i == 0 || !IsLineBreak(body[i - 1])) {
      line += ' ';
    }
  }
  return line;
}

void ShowAddress(const MapBuild& build) {
  TForm1& form = build.Form();
  AddressInputs in;
  if (!build.Ui([&] { in = ReadInputs(form); })) return;
  // Without a service chosen for this installation the phone number and the
  // password go nowhere.
  if (in.base.empty()) return;
  // Only the design value stands for "no number" here: an emptied field is
  // still asked about, with an empty tel key.
  if (in.phone == kDesignTrackerNumber || in.password.empty() || !in.wanted) return;

  const std::string url = AddressUrl(in.base, in.latitude, in.longitude, in.phone, in.password);
  if (!build.Ui([&] { form.StatusBar1->SetPanelText(kMessagePanel, std::string()); })) return;
  const HttpResult reply = build.Http().Get(url, in.proxyHost, in.proxyPort, build.TransferProgress());
  if (!reply.ok) return;
  form.bridge.Run([&] { AddTraffic(form, static_cast<int64_t>(reply.body.size())); });
  if (build.Stopped()) return;
  const std::string message = AddressMessage(reply.body);
  build.Ui([&] { form.StatusBar1->SetPanelText(kMessagePanel, message); });
}
