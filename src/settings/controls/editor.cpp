#include "settings/controls/editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QRadioButton>

#include "settings/controls/edit_veld.h"
#include "settings/controls/ini_radio_group.h"
#include "settings/programma.h"

namespace nocturne {

TEditor::TEditor(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void TEditor::LoadControls() {
  for (QWidget* child : findChildren<QWidget*>())
    if (auto* bound = dynamic_cast<IIniBound*>(child)) bound->LoadFromIni();
}

bool TEditor::CloseQuery() {
  QWidget* focused = focusWidget();
  if (auto* field = dynamic_cast<TEditVeld*>(focused)) {
    field->DoExit();
  } else if (auto* button = qobject_cast<QRadioButton*>(focused)) {
    if (auto* group = dynamic_cast<TIniRadioGroup*>(button->parentWidget())) group->DoExit();
  }
  return true;
}

void TEditor::closeEvent(QCloseEvent* event) {
  if (CloseQuery())
    event->accept();
  else
    event->ignore();
}

}  // namespace nocturne
