// The settings window's handlers: the playback notice, the two file dialogs,
// the game list, the link labels and the art preview's pause.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

#include "art/art_slideshow.h"
#include "platform/file_access.h"
#include "window_fixture.h"

namespace nocturne::test {
namespace {

// The exact text the message double must record for each switch to Playback.
const std::string PlaybackNotice =
    "The screensaver will only playback recorded *.INP files with the same name as the original rom.";

using Handlers = WindowFixture;

TEST_F(Handlers, PlaybackNoticeEachTimePlaybackIsChosenButNotAtCreation) {
  WriteSettings({{"FUNCTIONRADIO", {"1"}}, {"PATHEDIT", {Emulator()}}});
  TMameForm& form = OpenShown();
  EXPECT_TRUE(Messages.Shown.empty());
  // Started by hand, because OpenShown leaves the art timer off and the last check needs it
  // running.
  form.ArtTimer->start();

  form.FunctionRadio->Item(0)->click();
  form.FunctionRadio->Item(1)->click();
  form.FunctionRadio->Item(1)->click();  // already chosen: no second notice
  form.FunctionRadio->Item(3)->click();
  form.FunctionRadio->Item(1)->click();
  // Notices come from clicks 2 and 5 only. Click 3 repeats the current choice, and creation with a
  // stored 1 gives none.
  EXPECT_EQ(Messages.Shown, std::vector<std::string>(2, PlaybackNotice));
  EXPECT_TRUE(form.ArtTimer->isActive());  // off only while the notice shows
}

TEST_F(Handlers, GameDialogAddsNamesCutAtTheFirstDotOnceEachInCaseBlindOrder) {
  WriteSettings({{"PATHEDIT", {Emulator()}}});
  TMameForm& form = OpenShown();
  const std::string roms = (Root / "Emu" / "roms").string() + "/";
  // Traced: sf2.zip gives sf2; a.b.zip gives a; Galaga.zip gives Galaga; SF2.ZIP gives SF2, a
  // case-blind duplicate that is refused; nullopt is a cancel; DKONG.zip gives DKONG. Six clicks
  // use all six replies.
  Dialogs.Replies = {roms + "sf2.zip", roms + "a.b.zip", roms + "Galaga.zip", roms + "SF2.ZIP",
                     std::nullopt,     roms + "DKONG.zip"};
  for (int i = 0; i < 6; ++i) form.AddButton->click();

  // Items keep the spelling they were added with, while the order compares case-blind: a < DKONG <
  // Galaga < sf2.
  EXPECT_EQ(Items(form), (std::vector<std::string>{"a", "DKONG", "Galaga", "sf2"}));
  EXPECT_EQ(Dialogs.Calls.front(), "game:" + roms);  // starts in the ROM folder
  // Stored in upper case after every add, and after a cancel too.
  EXPECT_EQ(StoredGames(), "A\r\nDKONG\r\nGALAGA\r\nSF2\r\n");

  // Opened again, the list shows the stored names.
  Form.reset();
  // Reopened, the list is read from the store, so the items show the upper-case spellings.
  EXPECT_EQ(Items(Open()), (std::vector<std::string>{"A", "DKONG", "GALAGA", "SF2"}));
}

TEST_F(Handlers, HandEditedListShowsSortedInUpperCase) {
  // The stored lines are out of order and in mixed case.
  WriteSettings({{"GAMEINI", {"pong", "DKONG", "Galaga"}}});
  EXPECT_EQ(Items(Open()), (std::vector<std::string>{"DKONG", "GALAGA", "PONG"}));
}

TEST_F(Handlers, CancelledGameDialogStillStoresTheListUnchanged) {
  // Hand-edited: lower case and indented. The store rewrites it in its own form.
  std::ofstream(IniPath(), std::ios::binary) << "[GAMEINI]\r\n  pong";
  TMameForm& form = OpenShown();
  form.AddButton->click();
  // No reply is scripted, so the single dialog call acts as a cancel.
  EXPECT_EQ(Dialogs.Calls.size(), 1u);
  EXPECT_EQ(Items(form), std::vector<std::string>{"PONG"});
  std::ifstream in(IniPath(), std::ios::binary);
  // The rewrite is upper case, has no indent and has no trailing CR LF, the same shape
  // WriteSettings produces.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[GAMEINI]\r\nPONG");
}

TEST_F(Handlers, InsertOpensTheGameDialogAndDeleteRemovesOnlyASelectedGame) {
  // Filter 1 makes the list panel show, so the list box can take focus and keys.
  WriteSettings({{"FILTERRADIO", {"1"}}, {"GAMEINI", {"DKONG", "PONG"}}});
  TMameForm& form = OpenShown();
  form.GamesListBox->setFocus();

  form.GamesListBox->clearSelection();
  // With nothing selected, Delete must leave both the list and the store as they are.
  KeyClick(form.GamesListBox, Qt::Key_Delete);
  EXPECT_EQ(Items(form).size(), 2u);
  EXPECT_EQ(StoredGames(), "DKONG\r\nPONG\r\n");

  form.GamesListBox->item(1)->setSelected(true);
  KeyClick(form.GamesListBox, Qt::Key_Delete);
  EXPECT_EQ(Items(form), std::vector<std::string>{"DKONG"});
  EXPECT_EQ(StoredGames(), "DKONG\r\n");

  KeyClick(form.GamesListBox, Qt::Key_Insert);
  EXPECT_EQ(Dialogs.Calls.size(), 1u);
}

TEST_F(Handlers, RightClickOpensTheMenuWithoutMovingTheSelection) {
  WriteSettings({{"FILTERRADIO", {"2"}}, {"GAMEINI", {"DKONG", "PONG"}}});
  TMameForm& form = OpenShown();
  form.GamesListBox->item(1)->setSelected(true);
  const QRect first = form.GamesListBox->visualItemRect(form.GamesListBox->item(0));
  // Right-clicking item 0 while item 1 (PONG) is selected. The menu's delete then removes PONG,
  // which shows the selection stayed put.
  MouseClick(form.GamesListBox->viewport(), Qt::RightButton, first.center());
  EXPECT_TRUE(form.PopupMenu->isVisible());
  form.PopupMenu->hide();
  form.Deletegame1->trigger();
  EXPECT_EQ(Items(form), std::vector<std::string>{"DKONG"});
}

TEST_F(Handlers, ExecutableDialogStoresTheChosenPathAndPausesTheSprite) {
  std::filesystem::create_directories(Root / "emu");
  std::ofstream(Root / "emu" / "mame") << "#!/bin/sh\n";
  WriteSettings({{"PATHEDIT", {"/old/mame"}}});
  TMameForm& form = OpenShown();
  bool pausedWhileOpen = false;
  // OnOpen runs inside the dialog call, so it samples the flag while the dialog is open.
  Dialogs.OnOpen = [&] { pausedWhileOpen = form.PickingExecutable; };
  Dialogs.Replies = {(Root / "emu" / "mame").string()};
  form.BitBtn1->click();
  EXPECT_TRUE(pausedWhileOpen);
  // The pause is lifted once the dialog returns.
  EXPECT_FALSE(form.PickingExecutable);
  // A path that is not there opens the dialog in the home folder, not in the working folder.
  EXPECT_EQ(Dialogs.Calls.front(), "executable:" + HomeFolder() + "/");
  EXPECT_EQ(Stored("PathEdit"), (Root / "emu" / "mame").string());

  form.BitBtn1->click();  // cancelled: nothing changes; the dialog opened at the current value
  EXPECT_EQ(Stored("PathEdit"), (Root / "emu" / "mame").string());
  EXPECT_EQ(Dialogs.Calls.back(), "executable:" + (Root / "emu" / "mame").string());
}

TEST_F(Handlers, TypedPathIsStoredAsTypedWithoutOuterBlanks) {
  TMameForm& form = OpenShown();
  form.PathEdit->setFocus();
  form.PathEdit->clear();
  // Outer spaces are typed as real key presses, and moving focus to another edit is what stores
  // the value.
  KeyClicks(form.PathEdit, "  /Games/MAME/mame  ");
  form.ParameterEdit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Stored("PathEdit"), "/Games/MAME/mame");
}

TEST_F(Handlers, LinkLabelsOpenTheirTargetsAndReportAFailure) {
  TMameForm& form = OpenShown();
  MouseClick(form.Label10, Qt::LeftButton);
  MouseClick(form.Label11, Qt::LeftButton);
  MouseClick(form.Label9, Qt::LeftButton);
  ASSERT_EQ(Links.Opened.size(), 3u);
  // The first label opens a mail link; only its scheme is checked.
  EXPECT_EQ(Links.Opened[0].rfind("mailto:", 0), 0u);
  EXPECT_EQ(Links.Opened[1], TMameForm::AuthorSite);
  EXPECT_EQ(Links.Opened[2], TMameForm::EmulatorSite);
  EXPECT_TRUE(Messages.Shown.empty() || Messages.Shown.size() == 1);  // creation may warn
  Messages.Shown.clear();

  // A non-empty string makes the link double report failure with that text as its code.
  Links.Failure = "no handler";
  MouseClick(form.Label9, Qt::LeftButton);
  // The message embeds the target and the failure text returned by the opener.
  EXPECT_EQ(Messages.Shown, std::vector<std::string>{"Kon programma " + std::string(TMameForm::EmulatorSite) +
                                                     " niet uitvoeren. Code no handler"});
}

TEST_F(Handlers, HandPointerOverEachLinkLabel) {
  TMameForm& form = OpenShown();
  for (QWidget* link : {static_cast<QWidget*>(form.Label10), static_cast<QWidget*>(form.Label11),
                        static_cast<QWidget*>(form.Label9)}) {
    // Entering a label must push a hand cursor and leaving must remove it, so no override is left
    // between labels.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link, &enter);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST_F(Handlers, ArtPreviewStopsWhileTheGameDialogIsOpen) {
  TMameForm& form = OpenShown();
  // Points the slideshow at the form's own preview image so that the dialog's pause applies to it.
  form.Slideshow().Effects().Control = form.ArtImage;
  bool couldContinue = true;
  // Sampled inside the dialog call, while the dialog is open.
  Dialogs.OnOpen = [&] { couldContinue = form.Slideshow().CanContinue(); };
  EXPECT_TRUE(form.Slideshow().CanContinue());
  form.AddButton->click();
  EXPECT_FALSE(couldContinue);
  // Once the dialog returns, the preview may continue again.
  EXPECT_TRUE(form.Slideshow().CanContinue());
}

}  // namespace
}  // namespace nocturne::test
