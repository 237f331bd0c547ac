/*
 * Holds the tree's mouse capture on request, and gives it back only if this control still has it.
 */
#include "client/tableview/ShotInputCapture.h"

void ShotInputCapture::Join(Control& root) { Create(&root, RECT{0, 0, 0, 0}); }

void ShotInputCapture::Hold(bool hold) {
  if (!Site()) return;
  if (hold) Site()->SetCapture(this, 1);
  else if (Holding()) Site()->SetCapture(this, 0);
}

bool ShotInputCapture::Holding() { return Parent() && Parent()->Children().Capture() == this; }
