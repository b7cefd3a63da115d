/*
 * Draws the label blue and underlined and turns mouse events into the three callbacks; a callback
 * left empty is skipped.
 */
#include "settings/window/link_label.h"

#include <QMouseEvent>

namespace nocturne {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::blue);
  setPalette(colours);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A click counts only when released inside the label, so pressing on it and dragging away
  // cancels it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

void TLinkLabel::enterEvent(QEnterEvent*) {
  if (OnMouseEnter) OnMouseEnter();
}

void TLinkLabel::leaveEvent(QEvent*) {
  if (OnMouseLeave) OnMouseLeave();
}

}  // namespace nocturne
