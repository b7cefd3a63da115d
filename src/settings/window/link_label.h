#pragma once
// A label that behaves like a web link: blue and underlined, reporting clicks
// and the mouse entering and leaving it, so the window can open the target
// and switch the pointer.
#include <QLabel>
#include <functional>

namespace nocturne {

class TLinkLabel final : public QLabel {
 public:
  TLinkLabel(const QString& text, QWidget* parent);
  std::function<void()> OnClick, OnMouseEnter, OnMouseLeave;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

}  // namespace nocturne
