#pragma once
// What a table needs from the network: sending a frame to one connection and
// closing one. The table never touches a socket itself, so it runs the same
// behind real sockets, in tests and under the fuzzer.
#include <cstdint>

#include "server/Wire.h"

using ConnId = uint32_t;

class ITableLink {
 public:
  virtual ~ITableLink() = default;
  virtual void Send(ConnId conn, const SharedFrame& frame) = 0;
  // Stops reading from the connection and closes it once what was sent has
  // gone. lingerMs > 0 keeps it open that long for the peer to close first
  // (a client shows a modal error box before it leaves).
  virtual void Close(ConnId conn, uint32_t lingerMs = 0) = 0;
};
