/*
 * Builds the program's one message box: plain text, a single accept button and the program's
 * message colour. ShowOkMessage builds one, runs it modally and then destroys it.
 */
#include "settings/window/message_box.h"

#include <QMessageBox>

#include "settings/controls/editor.h"
#include "settings/programma.h"

namespace nocturne {

std::unique_ptr<QMessageBox> MakeOkMessageBox(const std::string& text) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowTitle("Nocturne ScreenSaver");
  box->setText(QString::fromStdString(text));
  box->setTextFormat(Qt::PlainText);
  box->addButton("&Ok", QMessageBox::AcceptRole);
  SetWindowColour(*box, Programma().MessageColor);
  return box;
}

void ShowOkMessage(const std::string& text) { MakeOkMessageBox(text)->exec(); }

}  // namespace nocturne
