// A masked entry field under any mask, any text written into it and any
// sequence of keyboard, selection and clipboard edits.
#include "FuzzSupport.h"
#include "coords/MaskModel.h"

namespace {

void CheckShape(const MaskModel& model) {
  FUZZ_CHECK(model.Length() >= 0);
  FUZZ_CHECK(model.Display().size() == static_cast<std::size_t>(model.Length()));
  FUZZ_CHECK(model.Text().size() <= static_cast<std::size_t>(model.Length()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzParts parts(data, size);
  MaskModel model(parts.Next());
  model.SetText(parts.Next());
  CheckShape(model);

  // Each edit is five bytes: kind, caret, selection start and end (signed, so
  // positions before the field and far past it occur), and a character.
  const std::string edits = parts.Rest();
  for (std::size_t i = 0; i + 5 <= edits.size(); i += 5) {
    const int caret = static_cast<signed char>(edits[i + 1]);
    const int selStart = static_cast<signed char>(edits[i + 2]);
    const int selEnd = static_cast<signed char>(edits[i + 3]);
    const char c = edits[i + 4];
    int after = 0;
    switch (static_cast<unsigned char>(edits[i]) % 6) {
      case 0:
        after = model.Type(caret, c, selStart, selEnd);
        break;
      case 1:
        after = model.Backspace(caret, selStart, selEnd);
        break;
      case 2:
        after = model.Delete(caret, selStart, selEnd);
        break;
      case 3:
        after = model.Paste(caret, edits.substr(i + 4), selStart, selEnd);
        break;
      case 4:
        model.SetText(model.Text());
        break;
      default:
        model.SetMask(edits.substr(i + 1, static_cast<unsigned char>(c) % 24));
        break;
    }
    FUZZ_CHECK(after >= 0 && after <= model.Length());
    CheckShape(model);
  }
  return 0;
}
