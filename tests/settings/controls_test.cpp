// The INI-bound controls in a window on Qt's offscreen platform.
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "settings/controls/cijfer_veld.h"
#include "settings/controls/edit_veld.h"
#include "settings/controls/editor.h"
#include "settings/controls/ini_checkbox.h"
#include "settings/controls/ini_radio_group.h"
#include "settings/store_fixture.h"

namespace nocturne::test {
namespace {

namespace fs = std::filesystem;

// Creates the one QApplication on the first call and returns it on every later call. argc and argv
// are static because QApplication keeps referring to them for as long as it lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_settings";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics are gone by the time a static would be.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The option controls of the settings window with their layout defaults.
class TOptionsWindow : public TEditor {
 public:
  // Each control is named after the key it loads, so PathEdit reads [PATHEDIT]. The texts, checks
  // and item index set here are the layout defaults, and an empty or missing stored value leaves
  // them in place.
  TOptionsWindow() {
    auto* layout = new QVBoxLayout(this);
    Plain = Add<TEditVeld>("Plain", layout);  // vtNormaal: never stored; has the first focus
    Plain->setText("layout");
    PathEdit = Add<TEditVeld>("PathEdit", layout);
    ParameterEdit = Add<TEditVeld>("ParameterEdit", layout);
    SwitchEdit = Add<TCijferVeld>("SwitchEdit", layout);
    SwitchEdit->setText("1");
    SoundCheck = Add<TIniCheckbox>("SoundCheck", layout);
    LoadingCheck = Add<TIniCheckbox>("LoadingCheck", layout);
    LoadingCheck->setChecked(true);
    FunctionRadio = Add<TIniRadioGroup>("FunctionRadio", layout);
    FunctionRadio->SetItems({"Attract", "Playback", "Art", "Art + Attract"});
    FunctionRadio->SetItemIndex(0);
    // Only these three are switched to vtIni. Plain keeps its own type, and
    // StoredTextsAreLoadedButNotIntoPlainFields depends on that.
    for (IIniBound* c : std::initializer_list<IIniBound*>{PathEdit, ParameterEdit, SwitchEdit})
      c->VeldType = vtIni;
  }

  // Gives the new control the window as its Qt parent, so it is deleted with the window. It also
  // names the control after its key and stacks it in the layout.
  template <class T>
  T* Add(const char* name, QVBoxLayout* layout) {
    auto* c = new T(this);
    c->setObjectName(name);
    layout->addWidget(c);
    return c;
  }

  TEditVeld *PathEdit, *ParameterEdit, *Plain;
  TCijferVeld* SwitchEdit;
  TIniCheckbox *SoundCheck, *LoadingCheck;
  TIniRadioGroup* FunctionRadio;
};

class Controls : public GlobalStoreFixture {
 protected:
  // App() runs before the store fixture's SetUp, so a QApplication exists before any widget is
  // made.
  void SetUp() override {
    App();
    GlobalStoreFixture::SetUp();
  }
  // Loads the window as its create step would, then shows it when asked.
  std::unique_ptr<TOptionsWindow> Open(bool show) {
    auto w = std::make_unique<TOptionsWindow>();
    // Loading happens while the window is still hidden, so whatever loading sets off stores
    // nothing, as LoadingFiresClickHandlersButAHiddenWindowWritesNothing checks.
    w->LoadControls();
    if (show) {
      w->show();
      w->activateWindow();
      // activateWindow only asks for activation. Waiting here makes sure the focus changes that
      // follow land in this window.
      EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    return w;
  }
  // On the box or indicator: a click in the middle of a wide button misses it.
  static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
  // TabFocusReason focuses the control the way tabbing would. processEvents delivers the focus-in
  // and focus-out events at once, so anything stored on leaving a control is on disk when the call
  // returns.
  void Focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
};

// Only the first letter decides. J, T, 1 and A check the box, so "true" and "aan" do too. N, 0, F
// and anything else, such as "?", leave it unchecked. Both boxes get the same value, one with a
// checked default and one without, so a default cannot hide the result.
TEST_F(Controls, CheckBoxReadsItsFirstLetter) {
  const struct {
    const char* value;
    bool checked;
  } cases[] = {
      {"J", true}, {"j", true}, {"T", true},  {"true", true}, {"1", true},  {"A", true},
      {"aan", true}, {"N", false}, {"0", false}, {"F", false}, {"false", false}, {"?", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SetIniBytes(std::string("[LOADINGCHECK]\r\n") + c.value + "\r\n[SOUNDCHECK]\r\n" + c.value);
    auto w = Open(false);
    EXPECT_EQ(w->SoundCheck->isChecked(), c.checked);
    EXPECT_EQ(w->LoadingCheck->isChecked(), c.checked);
    // CheckedAfterLoad must agree with the state that loading produced.
    EXPECT_EQ(w->SoundCheck->CheckedAfterLoad, c.checked);
  }
}

// A key line followed at once by another key, or ending the file, is an empty value, and an empty
// value does not overwrite. LoadingCheck stays checked and SwitchEdit keeps "1". IniKey holds the
// object name as written, not upper-cased.
TEST_F(Controls, EmptyOrMissingValuesKeepTheLayoutDefaults) {
  SetIniBytes("[LOADINGCHECK]\r\n[PATHEDIT]\r\n[SOUNDCHECK]");
  auto w = Open(false);
  EXPECT_TRUE(w->LoadingCheck->isChecked());
  EXPECT_FALSE(w->SoundCheck->isChecked());
  EXPECT_EQ(w->PathEdit->text(), "");
  EXPECT_EQ(w->SwitchEdit->text(), "1");
  EXPECT_EQ(w->FunctionRadio->ItemIndex(), 0);
  EXPECT_EQ(w->PathEdit->IniKey, "PathEdit");
}

// [PLAIN] has a stored value, yet Plain keeps "layout" because it stayed vtNormaal.
TEST_F(Controls, StoredTextsAreLoadedButNotIntoPlainFields) {
  SetIniBytes("[PARAMETEREDIT]\r\n-window\r\n[PATHEDIT]\r\n/usr/games/mame\r\n[PLAIN]\r\nstored\r\n[SWITCHEDIT]\r\n7");
  auto w = Open(false);
  EXPECT_EQ(w->PathEdit->text(), "/usr/games/mame");
  EXPECT_EQ(w->ParameterEdit->text(), "-window");
  EXPECT_EQ(w->SwitchEdit->text(), "7");
  EXPECT_EQ(w->Plain->text(), "layout");
}

// Blanks are skipped and reading stops at the first non-digit, so "3xyz" gives 3. Text with no
// number gives 0. A number past the last item is held to 3. A negative number gives -1, so no
// button is checked. "$1" reads as 1.
TEST_F(Controls, RadioGroupReadsAWholeNumberWithinItsItems) {
  const struct {
    const char* value;
    int index;
  } cases[] = {{" 2 ", 2}, {"abc", 0}, {"3xyz", 3}, {"9", 3}, {"-4", -1}, {"$1", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    SetIniBytes(std::string("[FUNCTIONRADIO]\r\n") + c.value);
    auto w = Open(false);
    EXPECT_EQ(w->FunctionRadio->ItemIndex(), c.index);
    // Exactly one button is checked, or none for -1, matching ItemIndex.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w->FunctionRadio->Item(i)->isChecked(), i == c.index);
  }
}

// Loading values into FunctionRadio and SoundCheck runs their OnClick handlers, hence two calls.
// Each handler calls SaveToIni, yet the file keeps its exact bytes because the window was never
// shown.
TEST_F(Controls, LoadingFiresClickHandlersButAHiddenWindowWritesNothing) {
  SetIniBytes("[FUNCTIONRADIO]\r\n2\r\n[SOUNDCHECK]\r\nJ");
  auto w = std::make_unique<TOptionsWindow>();
  int clicks = 0;
  w->FunctionRadio->OnClick = [&] { ++clicks, w->FunctionRadio->SaveToIni(); };
  w->SoundCheck->OnClick = [&] { ++clicks, w->SoundCheck->SaveToIni(); };
  w->LoadControls();
  EXPECT_EQ(clicks, 2);
  // Everything a user could do to a hidden window stores nothing either.
  w->SoundCheck->click();
  w->FunctionRadio->Item(1)->click();
  w->SoundCheck->SaveToIni();
  w->FunctionRadio->DoExit();
  w->close();
  EXPECT_EQ(IniBytes(), "[FUNCTIONRADIO]\r\n2\r\n[SOUNDCHECK]\r\nJ");
}

// In a shown window each click writes at once: checked stores J, unchecked stores N. The first
// click creates the key.
TEST_F(Controls, CheckBoxStoresEveryClick) {
  auto w = Open(true);
  Click(w->SoundCheck);
  EXPECT_EQ(IniBytes(), "[SOUNDCHECK]\r\nJ");
  Click(w->SoundCheck);
  EXPECT_EQ(IniBytes(), "[SOUNDCHECK]\r\nN");
}

// A click inside the group changes ItemIndex but writes nothing. The value is written only when
// the focus moves to a control outside the group, here PathEdit.
TEST_F(Controls, RadioGroupStoresWhenTheFocusLeavesIt) {
  auto w = Open(true);
  Focus(w->FunctionRadio->Item(0));
  Click(w->FunctionRadio->Item(2));
  EXPECT_EQ(w->FunctionRadio->ItemIndex(), 2);
  EXPECT_FALSE(fs::exists(IniPath()));
  {
    // A message box taking the focus is not leaving the group.
    QLineEdit box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    QApplication::processEvents();
  }
  // Back in the window the group has the focus again, and still nothing has been stored.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  EXPECT_FALSE(fs::exists(IniPath()));
  Focus(w->PathEdit);
  EXPECT_EQ(IniBytes(), "[FUNCTIONRADIO]\r\n2");
}

// Leaving the field drops the trailing blanks from its text. The file holds the value trimmed at
// both ends, so the field shows "  /opt/mame" while the file holds "/opt/mame".
TEST_F(Controls, TextFieldStoresItsTextWithoutTrailingBlanksWhenLeft) {
  auto w = Open(true);
  Focus(w->PathEdit);
  QTest::keyClicks(w->PathEdit, "  /opt/mame  ");
  Focus(w->ParameterEdit);
  EXPECT_EQ(w->PathEdit->text(), "  /opt/mame");
  EXPECT_EQ(IniBytes(), "[PATHEDIT]\r\n/opt/mame");
}

// An OnExit handler takes the place of the default store on leaving: it runs once and no settings
// file is created.
TEST_F(Controls, OwnExitHandlerReplacesTheStore) {
  auto w = Open(true);
  int exits = 0;
  w->PathEdit->OnExit = [&] { ++exits; };
  Focus(w->PathEdit);
  QTest::keyClicks(w->PathEdit, "x");
  Focus(w->ParameterEdit);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(fs::exists(IniPath()));
}

// The value being typed when the window closes is stored by the close check.
TEST_F(Controls, ClosingStoresTheFocusedField) {
  {
    // No focus-out happens before close, so the field that still has the focus is stored by the
    // close check.
    auto w = Open(true);
    Focus(w->ParameterEdit);
    QTest::keyClicks(w->ParameterEdit, "-window");
    EXPECT_TRUE(w->close());
    EXPECT_EQ(IniBytes(), "[PARAMETEREDIT]\r\n-window");
  }
  {
    auto w = Open(true);
    Focus(w->FunctionRadio->Item(0));
    // The group's pending choice is stored by close in the same way. Its key goes before
    // PARAMETEREDIT because new keys are inserted in sorted order.
    Click(w->FunctionRadio->Item(3));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(IniBytes(), "[FUNCTIONRADIO]\r\n3\r\n[PARAMETEREDIT]\r\n-window");
  }
}

// A text field selects all of its text on focus. The digit field puts the caret at 0 with nothing
// selected, and the replace-on-first-digit rule below builds on that.
TEST_F(Controls, FocusSelectsTheTextOfATextFieldButNotOfADigitField) {
  auto w = Open(true);
  w->PathEdit->setText("/usr/games/mame");
  w->SwitchEdit->setText("15");
  Focus(w->PathEdit);
  EXPECT_EQ(w->PathEdit->selectedText(), "/usr/games/mame");
  Focus(w->SwitchEdit);
  EXPECT_FALSE(w->SwitchEdit->hasSelectedText());
  EXPECT_EQ(w->SwitchEdit->cursorPosition(), 0);
}

// From the cases: a digit typed first replaces the number, while "+", "-" and punctuation are
// inserted. Other letters are dropped. "l" empties the field. "r" or "R" rounds the number read
// from the text: "12,6" gives 13, "-2,5" gives -3 and "1.234,49" gives 1234. With a maximum length
// of 5, the rounded 7 is padded with blanks to "    7".
TEST_F(Controls, DigitFieldTakesOnlyNumbers) {
  const struct {
    const char* start;
    const char* keys;  // typed after the field gets the focus
    const char* text;
    int maxLength = 0;
  } cases[] = {
      {"15", "3", "3"},           // a digit first at the start replaces the number
      {"15", "x3", "315"},        // refused letters still count as typed
      {"15", "+", "+15"},
      {"", "1a-2.b,3[]", "1-2.,3[]"},
      {"12", "l", ""},
      {"12,6", "r", "13"},
      {"2,5", "r", "3"},
      {"-2,5", "r", "-3"},
      {"1.234,49", "R", "1234"},
      {"12,-", "r", "12"},
      {"abc", "r", "0"},
      {"7", "r", "    7", 5},
  };
  auto w = Open(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
    w->SwitchEdit->setText(c.start);
    // 32767 is Qt's default maximum length, used for the cases that set no limit of their own.
    w->SwitchEdit->setMaxLength(c.maxLength ? c.maxLength : 32767);
    // Focusing PathEdit first gives SwitchEdit a fresh focus-in each time, with the caret back at
    // 0.
    Focus(w->PathEdit);
    Focus(w->SwitchEdit);
    QTest::keyClicks(w->SwitchEdit, c.keys);
    EXPECT_EQ(w->SwitchEdit->text().toStdString(), c.text);
  }
}

// Once the caret has moved, a digit is inserted at the caret instead of replacing the number:
// "12", then End, then "5" gives "125".
TEST_F(Controls, DigitFieldKeepsTheOldNumberWhenTheCaretHasMoved) {
  auto w = Open(true);
  w->SwitchEdit->setText("12");
  Focus(w->SwitchEdit);
  QTest::keyClick(w->SwitchEdit, Qt::Key_End);
  QTest::keyClicks(w->SwitchEdit, "5");
  EXPECT_EQ(w->SwitchEdit->text(), "125");
}

// With EditSwitch false on the window, both kinds of field refuse typed characters and Backspace
// alike.
TEST_F(Controls, EditSwitchOffRefusesTypingAndBackspace) {
  auto w = Open(true);
  w->EditSwitch = false;
  // The cast to the TEditVeld base lets both pointers share one list.
  for (TEditVeld* field : {w->PathEdit, static_cast<TEditVeld*>(w->SwitchEdit)}) {
    field->setText("12");
    Focus(field);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "3");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "12");
  }
}

// The comma is the decimal mark and dots are dropped, so "1.234,5" gives 1234.5. Blanks are
// skipped, so " 1 2 " gives 12. With several commas only the last marks the decimals, so "1,2,3"
// gives 12.3. Empty text is 0, and "12,-" reads as 12.
TEST(ReadNumberText, ReadsTheDigitFieldsNumbers) {
  const struct {
    QString text;
    double value;
  } cases[] = {
      {"", 0},         {"12,-", 12},     {",5", 0.5},          {"1.234,5", 1234.5},
      {"-3", -3},      {" 1 2 ", 12},    {"3\u00AB", 3.5},     {"3\u00AC", 3.25},
      {"1,2,3", 12.3}, {"-,5", -0.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumberText(c.text), c.value) << c.text.toStdString();
}

}  // namespace
}  // namespace nocturne::test
