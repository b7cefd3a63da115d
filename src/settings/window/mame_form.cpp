/*
 * Builds the main window, wires each control to its handler and runs the settings-side logic: the
 * emulator check, the art folder, the game list and closing. Construction creates the controls and
 * installs an application-wide key filter. It then loads the stored values under one settings
 * read, after which FormCreate sorts the stored games, asks the probe for folders, builds the
 * catalogue once and creates the slideshow and the background checks. Path changes go through
 * PathEditExit to CheckEmulator. The answer, in EmulatorChecked, updates the note, the game
 * dialog's start and the default art folder, which ApplyArtFolder hands to the slideshow.
 */
#include "settings/window/mame_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "art/art_slideshow.h"
#include "base/random.h"
#include "base/text_rules.h"
#include "platform/desktop/qt_event_loop.h"
#include "platform/file_access.h"
#include "platform/password.h"
#include "runs/catalogue.h"
#include "runs/game_runs.h"
#include "settings/programma.h"
#include "settings/window/emulator_check.h"
#include "settings/window/game_list.h"
#include "ui/sprite_form.h"

namespace nocturne {

TMameForm::TMameForm(TPorts ports) : Ports(ports) {
  setObjectName("MameForm");
  CreateControls();

  FunctionRadio->OnClick = [this] { FunctionRadioClick(); };
  FilterRadio->OnClick = [this] { FilterRadioClick(); };
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  PathEdit->OnExit = [this] { PathEditExit(); };
  connect(ArtPathButton, &QPushButton::clicked, this, [this] { ArtPathButtonClick(); });
  ArtPathEdit->OnExit = [this] { ArtPathEditExit(); };
  connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(Add1, &QAction::triggered, this, [this] { Add1Click(); });
  connect(Deletegame1, &QAction::triggered, this, [this] { Deletegame1Click(); });
  GamesListBox->OnKeyDown = [this](int key) { return GamesListBoxKeyDown(key); };
  GamesListBox->OnMouseDown = [this](Qt::MouseButton b, QPoint at) { GamesListBoxMouseDown(b, at); };
  RizavirCheckbox->OnClick = [this] { RizavirCheckboxClick(); };
  Label10->OnClick = [this] { Label10Click(); };
  Label11->OnClick = [this] { Label11Click(); };
  Label9->OnClick = [this] { Label9Click(); };
  // All three links share one pair of enter and leave handlers, which set and restore the hand
  // pointer.
  for (TLinkLabel* link : {Label10, Label11, Label9}) {
    link->OnMouseEnter = [this] { Label11MouseEnter(); };
    link->OnMouseLeave = [this] { Label11MouseLeave(); };
  }
  connect(ArtTimer, &QTimer::timeout, this, [this] { ArtTimerTimer(); });
  // KeyTimer does work only in run mode, where Runs() is not null.
  connect(KeyTimer, &QTimer::timeout, this, [this] {
    if (Runs()) Runs()->KeyTimerTimer();
  });

  // The window sees key presses before its controls do.
  qApp->installEventFilter(this);

  // One read of the settings file for all the controls and the game list.
  const TIniReadOnce readOnce(Programma());
  // FormCreate reads the options through Options(), so the controls must already hold their stored
  // values when it runs.
  LoadControls();
  FormCreate();
}

namespace {

// The catalogue's messages where the window shows the cause itself.
class TQuietMessages final : public IUserMessages {
 public:
  void ShowMessage(const std::string&) override {}
};

// A folder the user can see in a file dialog: the one given when it exists,
// else the home folder, never the working folder the program was started in.
std::string DialogStart(const std::string& wanted) {
  std::error_code ec;
  std::filesystem::path path(wanted);
  if (!wanted.empty() && std::filesystem::exists(path, ec)) return wanted;
  // A path whose file is gone still opens its folder if that folder exists: /games/mame/old.exe,
  // when missing, gives /games/mame/.
  if (!wanted.empty() && std::filesystem::is_directory(path.parent_path(), ec))
    return path.parent_path().string() + "/";
  return HomeFolder() + "/";
}

}  // namespace

TMameForm::~TMameForm() {
  // The checks go first, while OwnLauncher, which their threads may use, is still alive; their
  // futures block until each running check ends.
  Checks.reset();  // waits for a check that still runs
  qApp->removeEventFilter(this);
  // Restores the cursor if the pointer was still over a link, so no hand cursor outlives the
  // window.
  Label11MouseLeave();
}

void TMameForm::FormCreate() {
  // The list box is sorted, also when the file was put in another order by hand.
  QStringList stored = QString::fromStdString(Programma().ReadIniLines("GAMEINI"))
                           .split("\r\n", Qt::SkipEmptyParts);
  // stable_sort keeps names that differ only in case in their stored order. Stored "sf2\r\nDdf"
  // shows Ddf before sf2.
  std::stable_sort(stored.begin(), stored.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  GamesListBox->addItems(stored);
  ArtImage->Picture().Dib().Clear(clBlack);
  ProgramRandom().Randomize();
  const TRunOptions options = Options();
  // Without a launcher in the ports, the window's own launcher is used; the same one serves this
  // probe and the background checks created below.
  IProcessLauncher& launcher = Ports.Launcher ? *Ports.Launcher : OwnLauncher;
  Probe = std::make_unique<TEmulatorProbe>(launcher);
  Folders = FindGameFolders(options.PathEdit, *Probe);
  // The settings window marks a missing emulator at its field instead.
  TQuietMessages quiet;
  // Only the visible settings window with a blank path stays quiet. In run and preview mode, or
  // with a path filled in, catalogue problems reach the message port.
  const bool quietNoEmulator = Ports.SettingsWindow && TrimBlanks(options.PathEdit).empty();
  std::string usedRomFolder;
  Catalogue = BuildCatalogue(options, Folders, quietNoEmulator ? quiet : *Ports.Messages, &usedRomFolder);
  // The game dialog's start falls back in order: the ROM folder the catalogue used, then the first
  // folder found, then the one derived from the path.
  RomFolderAtCreate = !usedRomFolder.empty()         ? usedRomFolder
                      : !Folders.RomFolders.empty() ? Folders.RomFolders.front()
                                                    : RomFolder(options.PathEdit);
  DefaultArt = DefaultArtFolder(options.PathEdit, Folders, usedRomFolder);
  // The window is not shown yet, so FunctionRadioClick shows no playback message here; it hides
  // the list panel in Art mode after FilterRadioClick set it.
  FilterRadioClick();
  FunctionRadioClick();
  // True only when the stored value reads exactly "0".
  PasswordOff = ReadScreenSaverIsSecure() == "0";

  TArtHooks hooks;
  hooks.ShowGameName = [this](const std::string& name) {
    GameNameLabel->setText(QString::fromStdString(name));
  };
  hooks.Ending = [this] { return IsEnding(); };
  hooks.AddingGame = [this] { return AddingGame; };
  hooks.EnableArtTimer = [this](bool on) { on ? ArtTimer->start() : ArtTimer->stop(); };
  Art = std::make_unique<TArtSlideshow>(ApplicationEventLoop(), hooks);
  ApplyArtFolder();
  // Checks is created last, so CheckEmulator may only run after FormCreate; StartSettingsMode
  // calls it once the window is shown.
  Checks = std::make_unique<TEmulatorChecks>(launcher, [this](const TEmulatorCheck& c) { EmulatorChecked(c); });
}

bool TMameForm::EmulatorCheckBusy() const { return Checks && Checks->Busy(); }

void TMameForm::ApplyArtFolder() {
  std::string folder = TrimBlanks(ArtPathEdit->text().toStdString());
  // A blank field means the default art folder; a filled one is expanded against the process
  // environment.
  folder = folder.empty() ? DefaultArt : ExpandConfigPath(folder, ProcessEnvironment);
  ArtPathEdit->setPlaceholderText(QString::fromStdString(DefaultArt.empty() ? "" : "default: " + DefaultArt));
  ArtPathEdit->setToolTip(QString::fromStdString(folder));
  // SetArtFolder runs on a change, and also when the folder is empty even if unchanged.
  if (Art->ArtFolder() != folder || folder.empty()) Art->SetArtFolder(folder);
}

void TMameForm::CheckEmulator() {
  const std::string path = PathEdit->text().toStdString();
  if (TrimBlanks(path).empty() || Probe->Asked(path)) {
    // Nothing to run yet, or the window's creation asked this emulator
    // already: answered at once, no process is started.
    EmulatorChecked(CheckEmulatorPath(path, *Probe));
    return;
  }
  Checks->Start(path);
}

void TMameForm::EmulatorChecked(const TEmulatorCheck& check) {
  if (check.Path != PathEdit->text().toStdString()) return;  // the field changed meanwhile
  PathNote->setText(QString::fromStdString(check.Problem));
  PathNote->setToolTip(QString::fromStdString(check.Problem));
  PathNote->setVisible(!check.Problem.empty());
  PathEdit->setStyleSheet(check.Problem.empty() ? QString() : QString("QLineEdit { border: 1px solid red; }"));
  const std::string rom = check.Folders.RomFolders.empty() ? std::string() : check.Folders.RomFolders.front();
  // A check that found no ROM folder leaves the previous dialog start in place.
  if (!rom.empty()) RomFolderAtCreate = rom;
  // The slideshow is touched only when the default changed, so rechecking the same path leaves the
  // preview as it is.
  if (check.DefaultArtFolder != DefaultArt) {
    DefaultArt = check.DefaultArtFolder;
    ApplyArtFolder();
  }
}

TRunOptions TMameForm::Options() const {
  TRunOptions options;
  options.PathEdit = PathEdit->text().toStdString();
  options.ParameterEdit = ParameterEdit->text().toStdString();
  options.FunctionRadio = FunctionRadio->ItemIndex();
  options.SwitchEdit = SwitchEdit->text().toStdString();
  options.SoundCheck = SoundCheck->isChecked();
  options.LoadingCheck = LoadingCheck->isChecked();
  options.FilterRadio = FilterRadio->ItemIndex();
  options.GameIni = GamesListBox->Names();
  return options;
}

TSpriteForm* TMameForm::Sprite() const { return SpriteWindow.data(); }

QPoint TMameForm::RizavirImagePos() const { return RizaVirPanel->pos() + RizavirImage->pos(); }

void TMameForm::StartSettingsMode() {
  CheckEmulator();
  UpdateSprite();
  Art->Effects().Control = ArtImage;
  ArtTimer->start();
}

void TMameForm::FunctionRadioClick() {
  if (FunctionRadio->ItemIndex() == mode::Art) {
    GameSettings->hide();
    ListPanel->hide();
    FilterRadio->hide();
  } else {
    GameSettings->show();
    FilterRadio->show();
    FilterRadioClick();
  }
  // The message appears only in the visible window. ArtTimer is stopped around it and started
  // again afterwards, even if it was stopped before.
  if (isVisible() && FunctionRadio->ItemIndex() == mode::Playback) {
    ArtTimer->stop();
    Ports.Messages->ShowMessage(
        "The screensaver will only playback recorded *.INP files with the same name as the "
        "original rom.");
    ArtTimer->start();
  }
}

void TMameForm::FilterRadioClick() { ListPanel->setVisible(FilterRadio->ItemIndex() > 0); }

void TMameForm::BitBtn1Click() {
  // PickingExecutable stays true while the dialog is open, and the sprite reads it to stand still;
  // the art folder dialog sets it too.
  PickingExecutable = true;
  if (auto chosen = Ports.Dialogs->ChooseExecutable(DialogStart(PathEdit->text().toStdString()))) {
    // The chosen path is stored lower-cased only if the lower-case spelling names the same file.
    PathEdit->setText(QString::fromStdString(StoredExecutablePath(*chosen)));
    PathEditExit();
  }
  PickingExecutable = false;
}

void TMameForm::PathEditExit() {
  PathEdit->SaveToIni();
  Art->DiscardArtReader();
  CheckEmulator();
}

void TMameForm::ArtPathButtonClick() {
  PickingExecutable = true;
  const std::string current = TrimBlanks(ArtPathEdit->text().toStdString());
  if (auto chosen = Ports.Dialogs->ChooseFolder(DialogStart(current.empty() ? DefaultArt : current))) {
    ArtPathEdit->setText(QString::fromStdString(*chosen));
    ArtPathEditExit();
  }
  PickingExecutable = false;
}

void TMameForm::ArtPathEditExit() {
  ArtPathEdit->SaveToIni();
  ApplyArtFolder();
}

void TMameForm::AddButtonClick() {
  AddingGame = true;
  // The dialog opens in RomFolderAtCreate, which EmulatorChecked moves when a check finds ROM
  // folders.
  if (auto chosen = Ports.Dialogs->ChooseGameFile(DialogStart(RomFolderAtCreate))) {
    const std::string name = GameNameOfFile(*chosen);
    // An empty name, as from ".zip", and a name already listed in any case add nothing. The list
    // is still written back below.
    const int at = name.empty() ? -1 : SortedInsertPosition(GamesListBox->Names(), name);
    if (at >= 0) GamesListBox->insertItem(at, QString::fromStdString(name));
  }
  GameMemoExit();
  AddingGame = false;
}

void TMameForm::Deletegame1Click() {
  const auto selected = GamesListBox->selectedItems();
  if (selected.isEmpty()) return;
  // takeItem only detaches the item from the list; delete frees it.
  delete GamesListBox->takeItem(GamesListBox->row(selected.front()));
  GameMemoExit();
}

bool TMameForm::GamesListBoxKeyDown(int key) {
  if (key == Qt::Key_Insert) {
    // Going through the button and the action runs the same handlers as a click or a menu choice.
    // Returning true keeps the list box from handling the key itself.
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

void TMameForm::GameMemoExit() {
  std::vector<std::string> lines = GamesListBox->Names();
  Programma().WriteIniLines("GAMEINI", lines);
  // The store trimmed the list as a whole; the list box shows what was kept.
  GamesListBox->clear();
  for (const std::string& line : lines) GamesListBox->addItem(QString::fromStdString(line));
}

void TMameForm::RizavirCheckboxClick() {
  RizavirCheckbox->SaveToIni();
  // Loading the stored state clicks the box too; the sprite only walks in the shown window.
  if (isVisible()) UpdateSprite();
}

void TMameForm::UpdateSprite() {
  if (RizavirCheckbox->isChecked()) {
    // The sprite window is created once and reused. QPointer turns null when that window is
    // destroyed, so a later check builds a new one.
    if (!SpriteWindow)
      SpriteWindow = new TSpriteForm(this, RizavirImagePos(), [this] { return PickingExecutable; },
                                     RizavirImage->width());
    SpriteWindow->show();
    SpriteWindow->StartSprite();
    show();  // and in front again, with the focus
    raise();
    activateWindow();
  } else if (SpriteWindow) {
    // Unchecking only closes the sprite window; the pointer is kept while that window still
    // exists.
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
  // HandPointer keeps the override cursor stack balanced: a second enter pushes nothing, and a
  // leave with nothing pushed restores nothing.
  if (HandPointer) return;
  QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
  HandPointer = true;
}

void TMameForm::Label11MouseLeave() {
  if (!HandPointer) return;
  QGuiApplication::restoreOverrideCursor();
  HandPointer = false;
}

void TMameForm::ArtTimerTimer() { Art->ArtTimerTimer(); }

void TMameForm::FormClose() {
  if (SpriteWindow) SpriteWindow->close();
}

bool TMameForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool escape = key == Qt::Key_Escape;
  // Alt counts even when other modifiers are held as well.
  const bool altF4 = key == Qt::Key_F4 && (modifiers & Qt::AltModifier);
  if (!escape && !altF4) return false;
  // Ending is set before close(), so CloseQuery lets this close through instead of posting another
  // Escape.
  Ending = true;
  close();
  return true;  // consumed, so the system does not close the window a second time
}

bool TMameForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape and Alt+F4 are consumed; every other key goes on to its control.
    return FormKeyDown(key->key(), key->modifiers());
  }
  return QWidget::eventFilter(watched, event);
}

bool TMameForm::CloseQuery() {
  if (TGameRuns* runs = Runs()) {
    // Hidden in run mode: only the end of the saver closes it.
    if (!runs->MameFormCloseQuery()) return false;
  } else if (!Ending) {
    // The close box goes the way of ESC: the key reaches FormKeyDown, which
    // ends and closes. Posted to this window rather than typed through the X
    // server, so it cannot land in another window that took the focus.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    return false;
  }
  // The editor's own close check decides only after the runs agree, or once Ending is set.
  return TEditor::CloseQuery();
}

void TMameForm::closeEvent(QCloseEvent* event) {
  // A refused close ignores the event, so the window stays open and FormClose does not run.
  if (!CloseQuery()) return event->ignore();
  FormClose();
  event->accept();
}

}  // namespace nocturne
