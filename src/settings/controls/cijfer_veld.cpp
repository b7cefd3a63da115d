/*
 * Reads, rounds and edits the number in a text field. keyPressEvent passes non-printing keys to
 * TEditVeld and refuses printing keys while the edit switch is off. Otherwise R rounds the text
 * through RoundText, L clears it, and only digits and the signs +,-.R[] are inserted. focusInEvent
 * resets TypedSinceFocus, so the first digit typed at the start replaces the old text.
 */
#include "settings/controls/cijfer_veld.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>

namespace nocturne {

namespace {

// QLineEdit's own maximum; anything smaller was set by the layout.
constexpr int kNoMaxLength = 32767;

bool IsAcceptedChar(QChar c) {
  return (c >= u'0' && c <= u'9') || QStringView(u"+,-.R[]").contains(c);
}

}  // namespace

TCijferVeld::TCijferVeld(QWidget* parent) : TEditVeld(parent) {}

// This calls QLineEdit directly, skipping TEditVeld's selectAll, so the cursor sits at the start
// with nothing selected.
void TCijferVeld::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  deselect();
  setCursorPosition(0);
  TypedSinceFocus = false;
}

void TCijferVeld::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.size() != 1 || !typed.at(0).isPrint()) {
    TEditVeld::keyPressEvent(event);
    return;
  }
  if (!EditingAllowed()) {
    event->ignore();
    return;
  }
  const QChar c = typed.at(0).toUpper();
  const bool first = !TypedSinceFocus;
  TypedSinceFocus = true;
  // This happens only for the first key since focus, when it is a digit at position 0 with no
  // selection. For example, focusing on "12" and typing 5 gives "5", not "512".
  if (first && c.isDigit() && cursorPosition() == 0 && !hasSelectedText()) clear();
  if (c == u'R') {
    RoundText();
  } else if (c == u'L') {
    clear();
  } else if (IsAcceptedChar(c)) {
    insert(QString(c));
  }
  event->accept();
}

void TCijferVeld::RoundText() {
  // A maxLength below 32767 is a width set by the layout. For example, maxLength 4 turns "12.5"
  // into "  13".
  setText(RoundedNumberText(ReadNumberText(text()), maxLength() < kNoMaxLength ? maxLength() : 0));
}

double ReadNumberText(const QString& text) {
  QString s;
  for (QChar c : text)
    if (c != u' ') s += c;
  if (s.endsWith(QChar(0xAB))) s = s.chopped(1) + QStringLiteral(".5");
  if (s.endsWith(QChar(0xAC))) s = s.chopped(1) + QStringLiteral(".25");
  const bool negative = s.startsWith(u'-');
  if (negative) s.remove(0, 1);
  // The last separator is the point: "1.234,5" splits into whole "1.234", which becomes "1234"
  // once the dot is removed, and fraction "5", giving 1234.5.
  const qsizetype point = std::max(s.lastIndexOf(u','), s.lastIndexOf(u'.'));
  QString whole = point < 0 ? s : s.left(point);
  QString fraction = point < 0 ? QString() : s.mid(point + 1);
  whole.remove(u',');
  whole.remove(u'.');
  fraction.replace(u'-', u'0');

  double value = 0;
  for (QChar c : whole) {
    // Reading stops at the first non-digit, so "12a3" reads as 12, and "+" or an empty text reads
    // as 0.
    if (!c.isDigit()) break;
    value = value * 10 + c.digitValue();
  }
  double scale = 0.1;
  for (QChar c : fraction) {
    if (!c.isDigit()) break;
    value += c.digitValue() * scale;
    scale /= 10;
  }
  return negative ? -value : value;
}

QString RoundedNumberText(double value, int width) {
  // Rounding to two decimals first turns 2.499 into 2.5, which then rounds to 3 instead of 2.
  const double twoDecimals = std::round(value * 100) / 100;
  const double whole = std::round(twoDecimals);  // halves away from zero
  // -0.3 rounds to a negative zero; it is written as "0", without a sign.
  QString text = QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
  // A text already as long as the width, or longer, is kept whole.
  if (width > 0 && text.size() < width) text = text.rightJustified(width, u' ');
  return text;
}

}  // namespace nocturne
