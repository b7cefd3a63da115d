#include "settings/window/message_box.h"

#include <QMessageBox>

namespace nocturne {

void ShowOkMessage(const std::string& text) {
  QMessageBox box;
  box.setWindowTitle("Nocturne ScreenSaver");
  box.setText(QString::fromStdString(text));
  box.setTextFormat(Qt::PlainText);
  box.addButton("&Ok", QMessageBox::AcceptRole);
  box.exec();
}

}  // namespace nocturne
