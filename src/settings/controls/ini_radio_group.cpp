/*
 * Keeps a radio group's chosen index in Index and stores it as a whole number under the group's
 * object name. Button clicks reach SetItemIndex through the button group. SetItemIndex clamps the
 * index, checks the button and runs OnClick only when the index changes. The application's focus
 * signal runs DoExit, by default SaveToIni, when the focus leaves the group.
 */
#include "settings/controls/ini_radio_group.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/text_rules.h"
#include "settings/programma.h"

namespace nocturne {

TIniRadioGroup::TIniRadioGroup(QWidget* parent)
    : QGroupBox(parent),
      OnExit([this] { SaveToIni(); }),
      Buttons(new QButtonGroup(this)),
      Layout(new QVBoxLayout(this)) {
  VeldType = vtIni;
  connect(Buttons, &QButtonGroup::idClicked, this, [this](int id) { SetItemIndex(id); });
  connect(qApp, &QApplication::focusChanged, this, &TIniRadioGroup::FocusChanged);
}

void TIniRadioGroup::SetItems(const QStringList& captions) {
  for (QAbstractButton* b : Buttons->buttons()) {
    Buttons->removeButton(b);
    delete b;
  }
  for (int i = 0; i < captions.size(); ++i) {
    auto* button = new QRadioButton(captions[i], this);
    Buttons->addButton(button, i);
    Layout->addWidget(button);
  }
  // Index is forced to -1 so that SetItemIndex sees a change and checks the kept button among the
  // new, unchecked ones; with fewer items, e.g. keep 4 and 3 items, it clamps to 2.
  const int keep = Index;
  Index = -1;
  SetItemIndex(keep);
}

int TIniRadioGroup::ItemCount() const { return int(Buttons->buttons().size()); }

QRadioButton* TIniRadioGroup::Item(int index) const {
  return static_cast<QRadioButton*>(Buttons->button(index));
}

void TIniRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, ItemCount() - 1);
  if (index == Index) return;
  Index = index;
  if (index < 0) {
    // An exclusive group cannot uncheck its last button by itself.
    Buttons->setExclusive(false);
    for (QAbstractButton* b : Buttons->buttons()) b->setChecked(false);
    Buttons->setExclusive(true);
  } else {
    Item(index)->setChecked(true);
  }
  if (OnClick) OnClick();
}

void TIniRadioGroup::LoadFromIni() {
  if (VeldType == vtNormaal) return;
  SetItemIndex(ReadWholeNumber(Programma().ReadIniValue(objectName().toStdString(), IniFileName())));
}

void TIniRadioGroup::SaveToIni() {
  if (VeldType == vtNormaal || !isVisible()) return;
  Programma().WriteIniValue(objectName().toStdString(), std::to_string(Index), IniFileName());
}

void TIniRadioGroup::DoExit() {
  if (OnExit) OnExit();
}

void TIniRadioGroup::FocusChanged(QWidget* old, QWidget* now) {
  // Only a move to another control of this window leaves the group; another
  // window taking the focus (a message box) does not, and closing the window
  // is handled by its close check.
  if (!old || !now || old == now || now->window() != window()) return;
  // The old focus inside the group and the new one outside it, e.g. a button to another field,
  // counts as leaving; moving onto the group box itself does not.
  if (isAncestorOf(old) && !isAncestorOf(now) && now != this) DoExit();
}

}  // namespace nocturne
