#pragma once
// The one receiver of the link's notifications (the shell).
#include <cstdint>

struct INetSink {
  // Slot 0: the connect attempt ended; code 0 is success, otherwise a Winsock
  // error code. text is the GBK description of the code.
  virtual void OnConnect(int code, const char* text) = 0;
  // Slot 1: one whole frame. Returning false means the frame could not be
  // handled, which closes the link.
  virtual bool OnPacket(int id, const uint8_t* body, uint16_t length) = 0;
  // Slot 2: the link closed; closedByPeer is 1 when the server closed it.
  virtual void OnClose(uint8_t closedByPeer) = 0;
};
