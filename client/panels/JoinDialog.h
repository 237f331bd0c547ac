#pragma once
// The dialog of 加入对局: address, port and name in three edit boxes (typed
// or pasted, Chinese through the input method), OK and Cancel, and a line
// for why the values were refused.
//
// Window thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "client/widgets/AlphaSkinButton.h"
#include "client/widgets/CMyEdit.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/UiImage.h"
#include "client/widgets/XAlphaBitmap.h"

class JoinDialog : public MovablePanel {
 public:
  enum Field { kAddress, kPort, kName, kFieldCount };

  // OK: the three texts (GBK); the answer is why they were refused (GBK),
  // empty when they were taken (the dialog then closes).
  std::function<std::string(const std::string& host, const std::string& port, const std::string& name)> onConfirm;
  std::function<void()> onCancel;

  // Shows the dialog centred with the remembered values, or hides it.
  void Show(bool show, const std::string& host = {}, const std::string& port = {}, const std::string& name = {});
  CMyEdit& Box(Field f) { return boxes_[size_t(f)]; }
  AlphaSkinButton& Ok() { return ok_; }
  AlphaSkinButton& Cancel() { return cancel_; }
  // The refusal shown under the boxes (GBK; empty: none).
  void SetError(const std::string& gbk);
  const std::string& Error() const { return error_; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;

 private:
  UiImage background_;
  std::array<CMyEdit, kFieldCount> boxes_;
  XAlphaBitmap okStrip_, cancelStrip_;
  AlphaSkinButton ok_, cancel_;
  TextBitmap errorText_;
  std::shared_ptr<TextFont> font_;
  std::string error_;
};
