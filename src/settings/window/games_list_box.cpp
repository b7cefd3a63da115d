/*
 * A single-selection list box with fixed 13-pixel rows that hands key and mouse presses to the
 * window's callbacks before the list's own handling.
 */
#include "settings/window/games_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace nocturne {

TGamesListBox::TGamesListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setStyleSheet("QListWidget::item { height: 13px; padding: 0px; }");
}

std::vector<std::string> TGamesListBox::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < count(); ++i) names.push_back(item(i)->text().toStdString());
  return names;
}

void TGamesListBox::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown && OnKeyDown(event->key())) return;
  QListWidget::keyPressEvent(event);
}

void TGamesListBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event->button(), event->globalPosition().toPoint());
  // Right presses stop here, after the callback, so the list never moves its selection on a right
  // click.
  if (event->button() == Qt::RightButton) return;
  QListWidget::mousePressEvent(event);
}

}  // namespace nocturne
