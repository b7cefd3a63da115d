#pragma once
// A text field for numbers: digits and a few signs only; a digit typed first
// at the start replaces the old number, "R" rounds it and "L" clears it.
#include "settings/controls/edit_veld.h"

namespace nocturne {

class TCijferVeld : public TEditVeld {
 public:
  explicit TCijferVeld(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RoundText();
  bool TypedSinceFocus = false;
};

// The digit field's number reading: blanks removed, the last "," or "." is
// the decimal point, earlier ones are dropped, a "-" after the point counts
// as "0", a leading "-" makes it negative, a last character 0xAB or 0xAC
// means ".5" or ".25".
double ReadNumberText(const QString& text);
// The number rounded to two decimals, then written without decimals; padded
// on the left with blanks to width when width > 0.
QString RoundedNumberText(double value, int width);

}  // namespace nocturne
