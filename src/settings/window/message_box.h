#pragma once
// The program's one kind of message to the user: a modal box with a single
// "&Ok" button.
#include <memory>
#include <string>

#include "runs/run_ports.h"

class QMessageBox;

namespace nocturne {

// The box, not yet shown: the text, the one "&Ok" button, and the program
// object's message colour as its background.
std::unique_ptr<QMessageBox> MakeOkMessageBox(const std::string& text);
void ShowOkMessage(const std::string& text);

class TMessageBoxes final : public IUserMessages {
 public:
  void ShowMessage(const std::string& text) override { ShowOkMessage(text); }
};

}  // namespace nocturne
