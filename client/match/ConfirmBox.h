#pragma once
// The leave confirmation: a 300 x 120 panel centred on the window with the
// question-mark picture, the question in white and OK / Cancel buttons. Run
// shows it and runs a nested message loop until one of them is pressed (or
// the program is told to quit, which counts as Cancel); the clicks arrive as
// WM_CONTROL_CLICKED through the window like any other button's and are
// handed to OnClicked.
#include <cstdint>
#include <functional>
#include <string>

#include "client/widgets/AlphaSkinButton.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/XAlphaBitmap.h"
#include "interfaces/DeviceContext.h"

class ConfirmBox : public Control {
 public:
  static constexpr RECT kRect{250, 240, 550, 360};

  // Adds the box (hidden) to root and loads its pictures below programDir.
  void Create(Control& root, const std::string& programDir, const DeviceContext* textReference);
  // Shows the box until a button is pressed: IDOK or IDCANCEL.
  int Run(const std::string& questionGbk);
  // A button click: true when it was one of the box's.
  bool OnClicked(uintptr_t control);
  bool Running() const { return running_; }
  // Called once the box is up and its loop is about to run (tests press its
  // buttons from here).
  std::function<void()> onShown;
  // Takes the box and its buttons out of the tree (before the root goes).
  void Leave();

 protected:
  int32_t Draw(ICanvas* canvas) override;

 private:
  XAlphaBitmap mark_, okStrip_, cancelStrip_;
  AlphaSkinButton ok_, cancel_;
  TextBitmap text_;
  const DeviceContext* textReference_ = nullptr;
  bool running_ = false;
  int answer_ = 0;
};
