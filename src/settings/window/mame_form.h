#pragma once
// TMameForm: the main window. In settings mode it is the visible settings
// window; in run and preview mode it stays hidden and carries the game runs,
// the hotkeys and the art slideshow. Its option controls load their stored
// values in every mode and store them only while the window is showing.
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"
#include "runs/emulator_command.h"
#include "runs/game_folders.h"
#include "runs/run_options.h"
#include "runs/run_ports.h"
#include "settings/controls/cijfer_veld.h"
#include "settings/controls/edit_veld.h"
#include "settings/controls/editor.h"
#include "settings/controls/ini_checkbox.h"
#include "settings/controls/ini_radio_group.h"
#include "settings/window/games_list_box.h"
#include "settings/window/link_label.h"
#include "settings/window/run_screen.h"
#include "settings/window/window_ports.h"
#include "ui/picture_control.h"

namespace nocturne {

class TArtSlideshow;
class TGameRuns;
class TSplashForm;
class TSpriteForm;

class TMameForm : public TEditor {
 public:
  // What the window asks of the desktop; tests hand in doubles.
  struct TPorts {
    IUserMessages* Messages = nullptr;
    IWindowDialogs* Dialogs = nullptr;
    ILinkOpener* Links = nullptr;
    // Runs the emulator's probes; null: the real processes.
    IProcessLauncher* Launcher = nullptr;
    // The visible settings window: a missing emulator is marked at its field
    // instead of a message box before the window.
    bool SettingsWindow = false;
  };

  explicit TMameForm(TPorts ports);
  ~TMameForm() override;

  // The options as the controls hold them now.
  TRunOptions Options() const;

  // Settings-mode start-up after the window is shown: the sprite and the art preview.
  void StartSettingsMode();
  // Run-mode start-up: the window takes the runs and their ports, and the
  // slideshow draws on the loading screen; in 'Art' only ArtTimer runs,
  // otherwise the hotkeys, the first game and KeyTimer.
  void StartRunMode(std::unique_ptr<IRunModeParts> parts, const TRunScreen& screen,
                    const std::string& commandLineGame);
  // The game runs of run mode; null in the other modes.
  TGameRuns* Runs() const;
  TArtSlideshow& Slideshow() { return *Art; }
  // The probe asked at creation; run mode's launches reuse its answers.
  TEmulatorProbe& EmulatorProbe() { return *Probe; }
  // A check of the emulator path is still running in the background.
  bool EmulatorCheckBusy() const;
  IUserMessages& Messages() const { return *Ports.Messages; }
  // The end flag of whichever mode runs.
  bool IsEnding() const;
  bool PasswordOff = false;  // the screen lock is off (read at creation)
  // The sprite on or off as RizavirCheckbox says.
  void UpdateSprite();
  TSpriteForm* Sprite() const;

  // Where the sprite's platform picture lies in this window's client area.
  QPoint RizavirImagePos() const;

  // Handlers, by control and event.
  void FunctionRadioClick();
  void FilterRadioClick();
  void BitBtn1Click();
  void PathEditExit();
  void ArtPathButtonClick();
  void ArtPathEditExit();
  void AddButtonClick();
  void Add1Click() { AddButtonClick(); }
  void Deletegame1Click();
  bool GamesListBoxKeyDown(int key);
  void GamesListBoxMouseDown(Qt::MouseButton button, QPoint globalPos);
  void GameMemoExit();
  void RizavirCheckboxClick();
  void Label10Click();
  void Label11Click();
  void Label9Click();
  void Label11MouseEnter();
  void Label11MouseLeave();
  void ArtTimerTimer();
  void FormClose();

  // Controls, named as the rest of the program knows them.
  QLabel* Image1;
  QLabel* Label3;
  TEditVeld* PathEdit;
  QPushButton* BitBtn1;
  QLabel* PathNote;  // what is wrong with the emulator, next to its field
  QLabel* ArtPathLabel;
  TEditVeld* ArtPathEdit;  // the art folder; empty: the folder that holds the ROM folder
  QPushButton* ArtPathButton;
  QLabel* Label4;
  TEditVeld* ParameterEdit;
  TIniRadioGroup* FunctionRadio;
  QWidget* GameSettings;
  QLabel* SwitchLabel;
  TCijferVeld* SwitchEdit;
  QLabel* MinuteLabel;
  TIniCheckbox* LoadingCheck;
  TIniCheckbox* SoundCheck;
  TIniRadioGroup* FilterRadio;
  QWidget* ListPanel;
  TGamesListBox* GamesListBox;
  QPushButton* AddButton;
  QFrame* ArtPanel;
  TPictureControl* ArtImage;
  QLabel* GameNameLabel;
  QFrame* Panel1;
  QLabel* Label1;
  TIniCheckbox* RizavirCheckbox;
  QFrame* RizaVirPanel;
  QLabel* RizavirImage;
  QLabel* Label6;
  QLabel* Label16;
  QLabel* Label5;
  TLinkLabel* Label10;
  QLabel* Label7;
  TLinkLabel* Label11;
  QLabel* Label8;
  TLinkLabel* Label9;
  QPlainTextEdit* Memo;
  QTimer* KeyTimer;
  QTimer* ArtTimer;
  QMenu* PopupMenu;
  QAction* Add1;
  QAction* Deletegame1;

  // Window state.
  bool PickingExecutable = false;  // the executable dialog is open: the sprite stands still
  bool AddingGame = false;         // the game dialog is open: a preview transition stops
  bool Ending = false;             // the window is closing by ESC or Alt+F4
  std::vector<std::string> Catalogue;  // built once, from the options stored at creation

  static constexpr const char* MailTarget = "mailto:nocturnesaver@example.org";
  static constexpr const char* AuthorSite = "https://example.org/nocturnesaver";
  static constexpr const char* EmulatorSite = "https://www.mamedev.org";

 protected:
  // The close request: in run mode the runs decide; in the settings window a
  // close without Ending goes round through ESC (FormKeyDown).
  bool CloseQuery() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void FormCreate();
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void OpenLink(const std::string& target);
  // The art folder the slideshow reads: ArtPathEdit, or the default one.
  void ApplyArtFolder();
  // Checks the emulator path in the background and shows the answer next to
  // the field; a new path also brings its art into the preview.
  void CheckEmulator();
  void EmulatorChecked(const struct TEmulatorCheck& check);

  TPorts Ports;
  TProcessLauncher OwnLauncher;
  std::unique_ptr<TEmulatorProbe> Probe;
  TGameFolders Folders;
  std::string DefaultArt;  // the art folder when ArtPathEdit is empty
  std::unique_ptr<class TEmulatorChecks> Checks;
  std::unique_ptr<TArtSlideshow> Art;
  std::unique_ptr<IRunModeParts> RunModeParts;
  QPointer<TSpriteForm> SpriteWindow;
  std::string RomFolderAtCreate;  // the game dialog's start; follows PathEdit only on the next start
  bool HandPointer = false;
  bool ArtAtOnce = false;  // run mode: the first art tick without waiting for ArtTimer
};

}  // namespace nocturne
