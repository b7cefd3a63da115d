// The program's windows in the colours of the program object: message boxes
// in its message colour, forms of default colour in its form colour.
#include <QMessageBox>
#include <QPushButton>

#include "settings/controls/editor.h"
#include "settings/window/message_box.h"
#include "window_fixture.h"

namespace nocturne::test {
namespace {

class ProgramColours : public WindowFixture {
 protected:
  void TearDown() override {
    Programma().MessageColor = SavedMessage;
    Programma().FormColor = SavedForm;
    WindowFixture::TearDown();
  }
  uint32_t SavedMessage = Programma().MessageColor, SavedForm = Programma().FormColor;
};

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

TEST_F(ProgramColours, OkMessageBoxHasTheMessageColourAndOneOkButton) {
  Programma().MessageColor = 0xF0CAA6;
  auto box = MakeOkMessageBox("No roms found in /opt/mame/roms/");
  EXPECT_EQ(box->palette().color(QPalette::Window), kSkyBlue);
  EXPECT_EQ(box->text(), "No roms found in /opt/mame/roms/");
  ASSERT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->buttons()[0]->text(), "&Ok");
}

TEST_F(ProgramColours, AFormOfDefaultColourTakesTheFormColourAChosenColourStays) {
  Programma().FormColor = 0xF0CAA6;
  TEditor plain;
  plain.show();
  EXPECT_EQ(plain.palette().color(QPalette::Window), kSkyBlue);

  TEditor chosen;
  SetWindowColour(chosen, 0x00FF00);
  chosen.show();
  EXPECT_EQ(chosen.palette().color(QPalette::Window), QColor(0, 0xFF, 0));
}

}  // namespace
}  // namespace nocturne::test
