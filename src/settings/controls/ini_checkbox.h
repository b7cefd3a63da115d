#pragma once
// A check box that loads its state and stores it on every click.
#include <QCheckBox>
#include <functional>

#include "settings/controls/veld_type.h"

namespace nocturne {

class TIniCheckbox : public QCheckBox, public IIniBound {
 public:
  explicit TIniCheckbox(QWidget* parent = nullptr);

  void LoadFromIni() override;
  // Writes "J" or "N", only while the box is showing.
  virtual void SaveToIni();
  void DoExit() override {}

  QString IniKey;
  bool CheckedAfterLoad = false;
  // Runs on a click and when loading changes the state; by default SaveToIni.
  // A window that sets its own must call SaveToIni itself.
  std::function<void()> OnClick;
};

// Checked exactly when the first character is T, J, 1 or A in either case.
bool IniTextIsChecked(const std::string& value);

}  // namespace nocturne
