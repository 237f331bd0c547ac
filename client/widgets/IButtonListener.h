#pragma once
// Told when the mouse comes onto a button and when it leaves it (tool tips,
// hover sounds). Set directly on the button by its owner.
class Control;

struct IButtonListener {
  virtual void OnHoverEnter(Control* button) = 0;
  virtual void OnHoverLeave(Control* button) = 0;

 protected:
  ~IButtonListener() = default;
};
