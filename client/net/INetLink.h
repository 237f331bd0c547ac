#pragma once
// The client's one TCP connection to the game server.
#include <cstdint>

#include "client/net/INetSink.h"

enum LinkState : int {
  LINK_IDLE = 0,
  LINK_CONNECTING = 1,
  LINK_CONNECTED = 2,
};

struct INetLink {
  virtual bool SetSink(INetSink* sink) = 0;  // slot 0: true when a sink was given
  virtual int GetState() = 0;                // 1: a LinkState
  // Slot 2: host is dotted IPv4 text or a host name. False at once for a null
  // host or port 0; set-up failures are thrown as LinkError.
  virtual bool Connect(const char* host, uint16_t port) = 0;
  // Slot 3: address in network order, -1 for none. Throws LinkError.
  virtual bool ConnectAddress(int32_t address, uint16_t port) = 0;
  // Slot 4: data is the message id followed by the body.
  virtual bool Send(const uint8_t* data, uint16_t length) = 0;
  virtual bool Close(bool notify) = 0;  // 5: always true
};
