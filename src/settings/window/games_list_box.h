#pragma once
// The settings window's game list: a list box whose key presses and right
// clicks go to the window's handlers first. A right click opens the menu
// without moving the selection, so "Delete game" deletes what was selected.
#include <QListWidget>
#include <functional>

namespace nocturne {

class TGamesListBox final : public QListWidget {
 public:
  explicit TGamesListBox(QWidget* parent);
  // Returns true when it handled the key (Insert, Delete).
  std::function<bool(int key)> OnKeyDown;
  std::function<void(Qt::MouseButton button, QPoint globalPos)> OnMouseDown;

  std::vector<std::string> Names() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace nocturne
