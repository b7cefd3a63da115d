#include "settings/window/mame_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "runs/catalogue.h"
#include "settings/window/game_list.h"
#include "ui/sprite_form.h"

namespace nocturne {

TMameForm::TMameForm(TPorts ports) : Ports(ports) {
  setObjectName("MameForm");
  CreateControls();

  for (QGroupBox* group : {FunctionRadio, FilterRadio}) {
    for (QRadioButton* button : group->findChildren<QRadioButton*>()) {
      connect(button, &QRadioButton::toggled, this, [this, group](bool on) {
        if (!on) return;
        if (group == FunctionRadio)
          FunctionRadioClick();
        else
          FilterRadioClick();
      });
    }
  }
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(PathEdit, &QLineEdit::editingFinished, this, [this] { PathEditExit(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(Add1, &QAction::triggered, this, [this] { Add1Click(); });
  connect(Deletegame1, &QAction::triggered, this, [this] { Deletegame1Click(); });
  GamesListBox->OnKeyDown = [this](int key) { return GamesListBoxKeyDown(key); };
  GamesListBox->OnMouseDown = [this](Qt::MouseButton b, QPoint at) { GamesListBoxMouseDown(b, at); };
  connect(RizavirCheckbox, &QCheckBox::clicked, this, [this] { RizavirCheckboxClick(); });
  Label10->OnClick = [this] { Label10Click(); };
  Label11->OnClick = [this] { Label11Click(); };
  Label9->OnClick = [this] { Label9Click(); };
  for (TLinkLabel* link : {Label10, Label11, Label9}) {
    link->OnMouseEnter = [this] { Label11MouseEnter(); };
    link->OnMouseLeave = [this] { Label11MouseLeave(); };
  }
  connect(ArtTimer, &QTimer::timeout, this, [this] { ArtTimerTimer(); });

  // The window sees key presses before its controls do.
  qApp->installEventFilter(this);

  FormCreate();
}

TMameForm::~TMameForm() {
  qApp->removeEventFilter(this);
  Label11MouseLeave();
}

void TMameForm::FormCreate() {
  ArtImage->Picture().Dib().Clear(clBlack);
  const TRunOptions options = Options();
  RomFolderAtCreate = RomFolder(options.PathEdit);
  Catalogue = BuildCatalogue(options, *Ports.Messages);
  FilterRadioClick();
  FunctionRadioClick();
}

int TMameForm::ItemIndex(const QGroupBox* group) const {
  const auto buttons = group->findChildren<QRadioButton*>();
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return i;
  return -1;
}

TRunOptions TMameForm::Options() const {
  TRunOptions options;
  options.PathEdit = PathEdit->text().toStdString();
  options.ParameterEdit = ParameterEdit->text().toStdString();
  options.FunctionRadio = ItemIndex(FunctionRadio);
  options.SwitchEdit = SwitchEdit->text().toStdString();
  options.SoundCheck = SoundCheck->isChecked();
  options.LoadingCheck = LoadingCheck->isChecked();
  options.FilterRadio = ItemIndex(FilterRadio);
  options.GameIni = GamesListBox->Names();
  return options;
}

TSpriteForm* TMameForm::Sprite() const { return SpriteWindow.data(); }

QPoint TMameForm::RizavirImagePos() const { return RizaVirPanel->pos() + RizavirImage->pos(); }

void TMameForm::StartSettingsMode() {
  UpdateSprite();
  ArtTimer->start();
}

void TMameForm::FunctionRadioClick() {
  if (ItemIndex(FunctionRadio) == mode::Art) {
    GameSettings->hide();
    ListPanel->hide();
    FilterRadio->hide();
  } else {
    GameSettings->show();
    FilterRadio->show();
    FilterRadioClick();
  }
  if (isVisible() && ItemIndex(FunctionRadio) == mode::Playback) {
    ArtTimer->stop();
    Ports.Messages->ShowMessage(
        "The screensaver will only playback recorded *.INP files with the same name as the "
        "original rom.");
    ArtTimer->start();
  }
}

void TMameForm::FilterRadioClick() { ListPanel->setVisible(ItemIndex(FilterRadio) > 0); }

void TMameForm::BitBtn1Click() {
  PickingExecutable = true;
  if (auto chosen = Ports.Dialogs->ChooseExecutable(PathEdit->text().toStdString())) {
    PathEdit->setText(QString::fromStdString(StoredExecutablePath(*chosen)));
    PathEditExit();
  }
  PickingExecutable = false;
}

void TMameForm::PathEditExit() {}

void TMameForm::AddButtonClick() {
  AddingGame = true;
  if (auto chosen = Ports.Dialogs->ChooseGameFile(RomFolderAtCreate)) {
    const std::string name = GameNameOfFile(*chosen);
    const int at = name.empty() ? -1 : SortedInsertPosition(GamesListBox->Names(), name);
    if (at >= 0) GamesListBox->insertItem(at, QString::fromStdString(name));
  }
  GameMemoExit();
  AddingGame = false;
}

void TMameForm::Deletegame1Click() {
  const auto selected = GamesListBox->selectedItems();
  if (selected.isEmpty()) return;
  delete GamesListBox->takeItem(GamesListBox->row(selected.front()));
  GameMemoExit();
}

bool TMameForm::GamesListBoxKeyDown(int key) {
  if (key == Qt::Key_Insert) {
    AddButton->click();
    return true;
  }
  if (key == Qt::Key_Delete) {
    Deletegame1->trigger();
    return true;
  }
  return false;
}

void TMameForm::GamesListBoxMouseDown(Qt::MouseButton button, QPoint globalPos) {
  if (button == Qt::RightButton) PopupMenu->popup(globalPos);
}

void TMameForm::GameMemoExit() {}

void TMameForm::RizavirCheckboxClick() { UpdateSprite(); }

void TMameForm::UpdateSprite() {
  if (RizavirCheckbox->isChecked()) {
    if (!SpriteWindow)
      SpriteWindow = new TSpriteForm(this, RizavirImagePos(), [this] { return PickingExecutable; },
                                     RizavirImage->width());
    SpriteWindow->show();
    SpriteWindow->StartSprite();
    show();
  } else if (SpriteWindow) {
    SpriteWindow->close();
  }
}

void TMameForm::OpenLink(const std::string& target) {
  const std::string error = Ports.Links->Open(target);
  if (!error.empty())
    Ports.Messages->ShowMessage("Kon programma " + target + " niet uitvoeren. Code " + error);
}

void TMameForm::Label10Click() { OpenLink(MailTarget); }
void TMameForm::Label11Click() { OpenLink(AuthorSite); }
void TMameForm::Label9Click() { OpenLink(EmulatorSite); }

void TMameForm::Label11MouseEnter() {
  if (HandPointer) return;
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
  HandPointer = true;
}

void TMameForm::Label11MouseLeave() {
  if (!HandPointer) return;
  QGuiApplication::restoreOverrideCursor();
  HandPointer = false;
}

void TMameForm::ArtTimerTimer() {}

void TMameForm::FormClose() {
  if (SpriteWindow) SpriteWindow->close();
}

bool TMameForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool escape = key == Qt::Key_Escape;
  const bool altF4 = key == Qt::Key_F4 && (modifiers & Qt::AltModifier);
  if (!escape && !altF4) return false;
  Ending = true;
  close();
  return true;  // consumed, so the system does not close the window a second time
}

bool TMameForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    return FormKeyDown(key->key(), key->modifiers());
  }
  return QWidget::eventFilter(watched, event);
}

void TMameForm::closeEvent(QCloseEvent* event) {
  if (!Ending) {
    // The close box goes the way of ESC: the key reaches FormKeyDown, which ends and closes.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

}  // namespace nocturne
