#pragma once
// The table view's place in the control tree, for the shot input: while the
// player charges a shot or drags on the shot panel, this control holds the
// tree's mouse capture, so a panel lying over the table (message history,
// help, settings, replay, result) cannot take the button-up or the moves meant
// for the shot. It covers no area (position never routes a message to it) and
// handles nothing: the captured messages fall through to the table's owner,
// which plays the shot.
//
// Window thread only.
#include "client/widgets/Control.h"

class ShotInputCapture final : public Control {
 public:
  // Joins the tree of root as a child without an area.
  void Join(Control& root);
  // Takes or gives back the tree's capture; nothing when not in a tree.
  void Hold(bool hold);
  bool Holding();
};
