#pragma once
// The dialog of 创建对局: the port to host on, this machine's addresses with
// the cuevora:// link a friend opens for each, a button that copies the first
// link, OK and Cancel, and a line for why a port was refused.
//
// Window thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/AlphaSkinButton.h"
#include "client/widgets/CMyEdit.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/UiImage.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

class HostDialog : public MovablePanel {
 public:
  // The links for a port, one per address (ASCII).
  std::function<std::vector<std::string>(uint16_t port)> linksFor;
  // Copies a link; false when the clipboard refused it.
  std::function<bool(const std::string& link)> copy;
  // OK with the port text (GBK); the answer is why it was refused (GBK),
  // empty when it was taken (the dialog then closes).
  std::function<std::string(const std::string& port)> onConfirm;
  std::function<void()> onCancel;

  void Show(bool show, const std::string& port = {});
  CMyEdit& PortBox() { return port_; }
  SkinButton& CopyButton() { return copyButton_; }
  AlphaSkinButton& Ok() { return ok_; }
  AlphaSkinButton& Cancel() { return cancel_; }
  // The text shown in the address box (GBK lines).
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetError(const std::string& gbk);

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;

 private:
  // The port typed, or 0 when it is not a number in 1..65535.
  uint16_t TypedPort() const;
  void Render();

  UiImage background_;
  CMyEdit port_;
  XBitmap copyStrip_;
  SkinButton copyButton_;
  XAlphaBitmap okStrip_, cancelStrip_;
  AlphaSkinButton ok_, cancel_;
  TextBitmap text_;
  std::shared_ptr<TextFont> font_;
  std::vector<std::string> lines_;
  std::string note_;  // the last line: a refusal or "copied"
};
