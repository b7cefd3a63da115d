/*
 * Binds a line edit to a stored INI value and handles its focus and typing. LoadFromIni and
 * SaveToIni go through the program object under IniKey, or the object name, and do nothing for a
 * vtNormaal field. Leaving the field trims trailing blanks and runs OnExit, which saves by
 * default. Typing follows the enclosing TEditor's EditSwitch.
 */
#include "settings/controls/edit_veld.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "base/text_rules.h"
#include "settings/controls/editor.h"
#include "settings/programma.h"

namespace nocturne {

TEditVeld::TEditVeld(QWidget* parent) : QLineEdit(parent), OnExit([this] { SaveToIni(); }) {
  RestoreNormalColor();
}

void TEditVeld::LoadFromIni() {
  if (VeldType == vtNormaal) return;
  // Kept in IniKey, so later saves use this key even if the object name changes.
  if (IniKey.isEmpty()) IniKey = objectName();
  const std::string value = Programma().ReadIniValue(IniKey.toStdString(), IniFileName());
  // An empty stored value leaves the text the layout gave.
  if (!value.empty()) setText(QString::fromStdString(value));
  RestoreNormalColor();
}

void TEditVeld::SaveToIni() {
  if (VeldType == vtNormaal) return;
  const QString key = IniKey.isEmpty() ? objectName() : IniKey;
  Programma().WriteIniValue(key.toStdString(), text().toStdString(), IniFileName());
}

void TEditVeld::DoExit() {
  if (OnExit) OnExit();
}

void TEditVeld::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAll();
}

void TEditVeld::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Another window taking over is not leaving the field; the window's own
  // close check stores the value when it goes.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  // Trimming comes before DoExit, so the value saved has no trailing blanks.
  const QString trimmed = QString::fromStdString(TrimRightBlanks(text().toStdString()));
  if (trimmed != text()) setText(trimmed);
  RestoreNormalColor();
  DoExit();
}

void TEditVeld::keyPressEvent(QKeyEvent* event) {
  const bool types = !event->text().isEmpty() && event->text().at(0).isPrint();
  // Only printing keys and backspace are refused; navigation keys still reach QLineEdit.
  if (!EditingAllowed() && (types || event->key() == Qt::Key_Backspace)) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

bool TEditVeld::EditingAllowed() const {
  // A field that is not inside a TEditor window can always be edited.
  auto* editor = dynamic_cast<const TEditor*>(window());
  return !editor || editor->EditSwitch;
}

void TEditVeld::RestoreNormalColor() {
  const uint32_t c = Programma().NormalColor;  // 0x00BBGGRR
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  setPalette(p);
}

}  // namespace nocturne
