// The settings window's controls: positions, texts, colours and fonts.
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QPixmap>
#include <QRadioButton>

#include "settings/window/mame_form.h"

namespace nocturne {

namespace {

// Navy is the caption colour of most labels, groups and check boxes; Silver backs the framed art
// and picture panels.
const QColor Navy(0, 0, 128);
const QColor Silver(192, 192, 192);

// All three text roles are set, so the colour holds whether the widget draws its text as a label,
// as input text or as a button or check box caption.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette p = widget->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::Text, colour);
  p.setColor(QPalette::ButtonText, colour);
  widget->setPalette(p);
}

// Without setAutoFillBackground the Window colour is never painted, and a child widget shows
// whatever lies under it, here the background image.
void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, colour);
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

// Names and places a widget and returns the same pointer, so creating, naming and placing fit in
// one assignment.
template <typename T>
T* Named(T* widget, const char* name, int x, int y, int w, int h) {
  widget->setObjectName(name);
  widget->setGeometry(x, y, w, h);
  return widget;
}

// A label sized to its text, as an auto-sized label is.
QLabel* TextLabel(QWidget* parent, const char* name, const char* text, int x, int y,
                  const QColor& colour) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  SetTextColour(label, colour);
  // Sizing happens before the move, from the text in the font the label has when it is created.
  label->adjustSize();
  label->move(x, y);
  return label;
}

TLinkLabel* LinkLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
  auto* label = new TLinkLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->adjustSize();
  label->move(x, y);
  return label;
}

TIniRadioGroup* RadioGroup(QWidget* parent, const char* name, const char* caption,
                           const QStringList& items, int x, int y, int w, int h) {
  auto* group = Named(new TIniRadioGroup(parent), name, x, y, w, h);
  group->setTitle(QString::fromUtf8(caption));
  group->SetItems(items);
  // Item 0 is chosen at once, so the group holds a valid choice before any settings are read.
  group->SetItemIndex(0);
  SetTextColour(group, Navy);
  // Each item is a widget of its own, so the group's palette alone does not colour the item
  // captions.
  for (int i = 0; i < group->ItemCount(); ++i) SetTextColour(group->Item(i), Navy);
  return group;
}

// Every option control is stored in the settings file under its own name.
template <typename T>
T* Option(T* control, const char* name, int x, int y, int w, int h) {
  // Renaming a control here changes the key it is stored under, so a settings file written with
  // the old name is no longer matched.
  control->VeldType = vtIni;
  return Named(control, name, x, y, w, h);
}

}  // namespace

void TMameForm::CreateControls() {
  setWindowTitle("Nocturne ScreenSaver Settings v2.5");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(500, 423);
  setWindowIcon(QIcon(":/window/window_icon.png"));
  // primaryScreen can be null when no screen exists; centring is then skipped. Example: an
  // available area of 1920 × 1040 has its centre at (960, 520), which puts the top-left at (710,
  // 309).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  SetBackground(this, Qt::white);
  // Liberation Sans stands in for MS Sans Serif, which is narrower; closer
  // letters make the texts fit the places laid out for it.
  QFont windowFont("Liberation Sans");
  windowFont.setPixelSize(11);
  windowFont.setLetterSpacing(QFont::PercentageSpacing, 92);
  // The font is set before any control exists, so adjustSize in TextLabel measures with it; labels
  // made earlier would be sized for the default font.
  setFont(windowFont);

  // Created first, so every later sibling stacks above it; it covers the whole 500 × 423 client
  // area and scales the picture to fit.
  Image1 = Named(new QLabel(this), "Image1", 0, 0, 500, 423);
  Image1->setPixmap(QPixmap(":/window/window_background.jpg"));
  Image1->setScaledContents(true);

  Label3 = TextLabel(this, "Label3", "MAME executable", 8, 6, Navy);
  PathEdit = Option(new TEditVeld(this), "PathEdit", 8, 21, 222, 21);
  BitBtn1 = Named(new QPushButton(this), "BitBtn1", 229, 20, 21, 21);
  BitBtn1->setIcon(QIcon(":/window/open_folder.png"));  // QIcon greys it when disabled
  BitBtn1->setIconSize(QSize(16, 16));
  // The note shares the row of Label3 and is right-aligned, so its text ends at x 250 (92 + 158),
  // which is also the right edge of BitBtn1 (229 + 21).
  PathNote = Named(new QLabel(this), "PathNote", 92, 6, 158, 14);
  PathNote->setTextFormat(Qt::PlainText);
  PathNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetTextColour(PathNote, Qt::red);
  PathNote->hide();
  Label4 = TextLabel(this, "Label4", "Parameters", 8, 42, Navy);
  ParameterEdit = Option(new TEditVeld(this), "ParameterEdit", 8, 56, 118, 21);
  // The art beside the emulator path: packs often lie elsewhere on Linux.
  ArtPathLabel = TextLabel(this, "ArtPathLabel", "Art folder", 130, 42, Navy);
  // The edit ends at 230 and the button starts at 229, the same one-pixel overlap as PathEdit (8 +
  // 222) and BitBtn1.
  ArtPathEdit = Option(new TEditVeld(this), "ArtPathEdit", 130, 56, 100, 21);
  ArtPathButton = Named(new QPushButton(this), "ArtPathButton", 229, 55, 21, 21);
  ArtPathButton->setIcon(QIcon(":/window/open_folder.png"));
  ArtPathButton->setIconSize(QSize(16, 16));

  FunctionRadio = RadioGroup(this, "FunctionRadio", "Mode",
                             {"Attract", "Playback", "Art", "Art + Attract"}, 8, 77, 241, 100);
  // The panel lies inside FunctionRadio (x 8–249, y 77–177) at x 90–241, y 88–153, and its white
  // fill hides the group behind it. The positions of its children are relative to the panel.
  GameSettings = Named(new QWidget(this), "GameSettings", 90, 88, 151, 65);
  SetBackground(GameSettings, Qt::white);
  SwitchLabel = TextLabel(GameSettings, "SwitchLabel", "Switch every", 14, 4, Navy);
  SwitchEdit = Option(new TCijferVeld(GameSettings), "SwitchEdit", 79, 1, 33, 21);
  SwitchEdit->setText("1");
  MinuteLabel = TextLabel(GameSettings, "MinuteLabel", "minutes", 115, 4, Navy);
  LoadingCheck = Option(new TIniCheckbox(GameSettings), "LoadingCheck", 0, 24, 92, 17);
  LoadingCheck->setText("Loading screen");
  LoadingCheck->setChecked(true);
  SoundCheck = Option(new TIniCheckbox(GameSettings), "SoundCheck", 42, 41, 50, 17);
  SoundCheck->setText("Sound");
  // Both pointers are cast to QCheckBox because a braced list needs one common element type.
  for (QCheckBox* box : {static_cast<QCheckBox*>(LoadingCheck), static_cast<QCheckBox*>(SoundCheck)}) {
    // Both boxes end at x 92 (0 + 92 and 42 + 50), so with the captions on the left the boxes line
    // up at their right edge.
    box->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
    SetTextColour(box, Navy);
  }

  FilterRadio = RadioGroup(this, "FilterRadio", "Game selection", {"All", "Only", "Skip"}, 8, 176,
                           241, 97);
  // Lies inside FilterRadio (x 8–249, y 176–273) at x 144–241, y 182–268; the list and button sit
  // at x 8 within it.
  ListPanel = Named(new QWidget(this), "ListPanel", 144, 182, 97, 86);
  SetBackground(ListPanel, Qt::white);
  GamesListBox = Named(new TGamesListBox(ListPanel), "GamesListBox", 8, 4, 89, 61);
  AddButton = Named(new QPushButton("Add game", ListPanel), "AddButton", 8, 64, 89, 21);
  AddButton->setIcon(QIcon(":/window/new_document.png"));
  AddButton->setIconSize(QSize(16, 16));

  ArtPanel = Named(new QFrame(this), "ArtPanel", 253, 21, 247, 251);
  ArtPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
  SetBackground(ArtPanel, Silver);
  // The picture is inset 2 pixels in the 247 × 251 frame (2 + 241 = 243), clear of the box line.
  ArtImage = Named(new TPictureControl(ArtPanel), "ArtImage", 2, 2, 241, 245);

  // Centred text lands near x 378 (211 + 334/2), over the middle of the art panel (253 + 247/2 ≈
  // 376); anything past the window's 500-pixel width is clipped.
  GameNameLabel = Named(new QLabel(this), "GameNameLabel", 211, 2, 334, 15);
  GameNameLabel->setTextFormat(Qt::PlainText);  // an "&" in a game's name shows as it is
  GameNameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont nameFont("Liberation Sans");
  nameFont.setPixelSize(11);
  nameFont.setBold(true);
  GameNameLabel->setFont(nameFont);
  SetTextColour(GameNameLabel, Qt::red);

  Panel1 = Named(new QFrame(this), "Panel1", 55, 275, 390, 2);
  Panel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);

  Label1 = TextLabel(this, "Label1", "Rizavir", 184, 280, Navy);
  RizavirCheckbox = Option(new TIniCheckbox(this), "RizavirCheckbox", 234, 280, 13, 17);
  RizavirCheckbox->setChecked(true);
  // The 2-pixel line width matches the image's 2-pixel inset inside the frame.
  RizaVirPanel = Named(new QFrame(this), "RizaVirPanel", 253, 278, 247, 66);
  RizaVirPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
  RizaVirPanel->setLineWidth(2);
  SetBackground(RizaVirPanel, Silver);
  RizavirImage = Named(new QLabel(RizaVirPanel), "RizavirImage", 2, 2, 241, 60);
  RizavirImage->setPixmap(QPixmap(":/window/platform_scene.png"));

  Label6 = TextLabel(
      this, "Label6",
      "The screensaver can only be ended by pressing ESC (Press N to switch to the next game)",
      38, 352, Qt::red);
  Label16 = TextLabel(this, "Label16",
                      "(NOTE: N Does not function when password protection is enabled)", 92, 365,
                      Qt::red);
  Label5 = TextLabel(this, "Label5", "If you have any comments feel free to e-mail me:", 88, 378,
                     Qt::black);
  Label10 = LinkLabel(this, "Label10", "nocturnesaver@example.org", 320, 378);
  Label7 = TextLabel(this, "Label7", "This screensaver was written by ", 104, 393, Qt::black);
  Label11 = LinkLabel(this, "Label11", "the Nocturne team", 264, 393);
  Label8 = TextLabel(this, "Label8", "MAME by the MAME team:", 128, 408, Qt::black);
  Label9 = LinkLabel(this, "Label9", "www.mamedev.org", 256, 408);

  // Placed mostly off the left edge at x -142 and hidden, so it never shows in the window.
  Memo = Named(new QPlainTextEdit(this), "Memo", -142, 272, 185, 89);
  Memo->hide();

  // The timers get only their intervals here; run mode starts them (KeyTimer after a game launch,
  // ArtTimer in art mode).
  KeyTimer = new QTimer(this);
  KeyTimer->setObjectName("KeyTimer");
  KeyTimer->setInterval(800);
  ArtTimer = new QTimer(this);
  ArtTimer->setObjectName("ArtTimer");
  ArtTimer->setInterval(2000);

  // Only the two actions are created here, with their object names; nothing is connected to them
  // in this function.
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  Add1 = PopupMenu->addAction("Add game");
  Add1->setObjectName("Add1");
  Deletegame1 = PopupMenu->addAction("Delete game");
  Deletegame1->setObjectName("Deletegame1");

  // The panels lie over the groups' right parts.
  GameSettings->raise();
  ListPanel->raise();
}

}  // namespace nocturne
