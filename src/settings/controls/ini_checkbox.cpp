/*
 * Binds a check box to a yes/no INI value. It stores J or N, and reads a value starting with T, t,
 * J, j, 1, A or a as checked. A click runs OnClick, which saves by default. Loading a differing
 * value sets the box and runs OnClick as a click would.
 */
#include "settings/controls/ini_checkbox.h"

#include "settings/programma.h"

namespace nocturne {

TIniCheckbox::TIniCheckbox(QWidget* parent) : QCheckBox(parent), OnClick([this] { SaveToIni(); }) {
  VeldType = vtIni;
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (OnClick) OnClick();
  });
}

bool IniTextIsChecked(const std::string& value) {
  if (value.empty()) return false;
  const char c = value[0];
  return c == 'T' || c == 't' || c == 'J' || c == 'j' || c == '1' || c == 'A' || c == 'a';
}

void TIniCheckbox::LoadFromIni() {
  if (VeldType == vtNormaal) return;
  if (IniKey.isEmpty()) IniKey = objectName();
  std::string value = Programma().ReadIniValue(IniKey.toStdString(), IniFileName());
  // A missing key reads as the box's current state, so the layout's default stands.
  if (value.empty()) value.assign(1, isChecked() ? 'J' : 'N');
  const bool checked = IniTextIsChecked(value);
  // Setting the state clicks the box, as the user would.
  if (checked != isChecked()) {
    setChecked(checked);
    // Because OnClick saves by default, a visible box writes the loaded value back: a stored
    // "true" becomes "J".
    if (OnClick) OnClick();
  }
  CheckedAfterLoad = checked;
}

void TIniCheckbox::SaveToIni() {
  // A hidden box keeps its stored value untouched.
  if (VeldType == vtNormaal || !isVisible()) return;
  const QString key = IniKey.isEmpty() ? objectName() : IniKey;
  Programma().WriteIniValue(key.toStdString(), isChecked() ? "J" : "N", IniFileName());
}

}  // namespace nocturne
