#pragma once
// The program's one kind of message to the user: a modal box with a single
// "&Ok" button.
#include <string>

#include "runs/run_ports.h"

namespace nocturne {

void ShowOkMessage(const std::string& text);

class TMessageBoxes final : public IUserMessages {
 public:
  void ShowMessage(const std::string& text) override { ShowOkMessage(text); }
};

}  // namespace nocturne
