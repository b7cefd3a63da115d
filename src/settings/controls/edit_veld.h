#pragma once
// A text field that loads and stores its own value under its key.
#include <QLineEdit>
#include <functional>

#include "settings/controls/veld_type.h"

namespace nocturne {

class TEditVeld : public QLineEdit, public IIniBound {
 public:
  explicit TEditVeld(QWidget* parent = nullptr);

  void LoadFromIni() override;
  void SaveToIni();
  void DoExit() override;

  // The key; the object name when left empty.
  QString IniKey;
  // Runs when the focus leaves the field; by default SaveToIni. A window that
  // sets its own must call SaveToIni itself.
  std::function<void()> OnExit;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Whether the window's edit switch lets the user type.
  bool EditingAllowed() const;
  void RestoreNormalColor();
};

}  // namespace nocturne
