#pragma once
// The base of the program's forms. A derived window builds its controls, then
// calls LoadControls() so they read their stored values, then runs its own
// create step; closing it first lets the focused field store what is typed.
// Shown while it still has the default window colour, it takes the program
// object's form colour.
#include <QWidget>

#include <cstdint>

class QCloseEvent;
class QShowEvent;

namespace nocturne {

// Paints a window's background in a colour of the program object (0x00BBGGRR).
void SetWindowColour(QWidget& window, uint32_t colour);

class TEditor : public QWidget {
 public:
  explicit TEditor(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Loads every INI-bound control of the window, in creation order.
  void LoadControls();

  // The close check: runs the exit handler of the focused text field, or of
  // the radio group whose button has the focus. Returns whether to close.
  virtual bool CloseQuery();

  // The window's edit switch; off, text fields refuse typing and backspace.
  bool EditSwitch = true;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace nocturne
