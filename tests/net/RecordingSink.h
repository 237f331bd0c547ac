#pragma once
// An INetSink that keeps what it is told, for the link tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/net/INetSink.h"

struct RecordingSink : INetSink {
  struct Frame {
    int id;
    std::vector<uint8_t> body;
  };
  std::vector<Frame> frames;
  std::vector<std::pair<int, std::string>> connects;
  std::vector<uint8_t> closes;
  bool accept = true;
  std::function<void()> onPacket;  // runs inside OnPacket, e.g. to close the link

  void OnConnect(int code, const char* text) override { connects.emplace_back(code, text ? text : ""); }
  bool OnPacket(int id, const uint8_t* body, uint16_t length) override {
    frames.push_back({id, std::vector<uint8_t>(body, body + length)});
    if (onPacket) onPacket();
    return accept;
  }
  void OnClose(uint8_t closedByPeer) override { closes.push_back(closedByPeer); }
};
