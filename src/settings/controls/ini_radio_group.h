#pragma once
// A captioned group of radio buttons whose chosen index (-1 for none) is
// stored when the focus leaves the group.
#include <QGroupBox>
#include <QStringList>
#include <functional>

#include "settings/controls/veld_type.h"

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace nocturne {

class TIniRadioGroup : public QGroupBox, public IIniBound {
 public:
  explicit TIniRadioGroup(QWidget* parent = nullptr);

  void SetItems(const QStringList& captions);
  int ItemCount() const;
  QRadioButton* Item(int index) const;

  int ItemIndex() const { return Index; }
  // Limited to -1 .. last item; a change runs OnClick.
  void SetItemIndex(int index);

  void LoadFromIni() override;
  // Writes the index, only while the group is showing.
  void SaveToIni();
  void DoExit() override;

  // Runs when the index changes (a click or SetItemIndex).
  std::function<void()> OnClick;
  // Runs when the focus leaves the group; by default SaveToIni.
  std::function<void()> OnExit;

 private:
  void FocusChanged(QWidget* old, QWidget* now);
  QButtonGroup* Buttons;
  QVBoxLayout* Layout;
  int Index = -1;
};

}  // namespace nocturne
