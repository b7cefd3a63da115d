/*
 * Gives the program's forms a shared colour, INI loading and a close check. showEvent paints the
 * form colour only while the palette still equals the application default. LoadControls calls
 * LoadFromIni on each IIniBound child within one TIniReadOnce scope. closeEvent asks CloseQuery,
 * which lets the focused field or radio group store its value first.
 */
#include "settings/controls/editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QShowEvent>

#include "settings/controls/edit_veld.h"
#include "settings/controls/ini_radio_group.h"
#include "settings/programma.h"

namespace nocturne {

void SetWindowColour(QWidget& window, uint32_t colour) {
  QPalette palette = window.palette();
  // The low byte is red: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
  palette.setColor(QPalette::Window, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
  window.setPalette(palette);
}

TEditor::TEditor(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void TEditor::showEvent(QShowEvent* event) {
  // A window whose colour was chosen (by its layout) keeps it.
  if (isWindow() && palette().color(QPalette::Window) == QApplication::palette().color(QPalette::Window))
    SetWindowColour(*this, Programma().FormColor);
  QWidget::showEvent(event);
}

void TEditor::LoadControls() {
  const TIniReadOnce readOnce(Programma());  // one read of the file for all controls
  for (QWidget* child : findChildren<QWidget*>())
    if (auto* bound = dynamic_cast<IIniBound*>(child)) bound->LoadFromIni();
}

bool TEditor::CloseQuery() {
  QWidget* focused = focusWidget();
  // This is needed because TEditVeld's focusOutEvent returns early on ActiveWindowFocusReason;
  // without this step, text typed just before closing would not be stored.
  if (auto* field = dynamic_cast<TEditVeld*>(focused)) {
    field->DoExit();
  } else if (auto* button = qobject_cast<QRadioButton*>(focused)) {
    if (auto* group = dynamic_cast<TIniRadioGroup*>(button->parentWidget())) group->DoExit();
  }
  // The base check never refuses; the close is ignored only when an override returns false.
  return true;
}

void TEditor::closeEvent(QCloseEvent* event) {
  if (CloseQuery())
    event->accept();
  else
    event->ignore();
}

}  // namespace nocturne
