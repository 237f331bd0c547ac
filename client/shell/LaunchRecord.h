#pragma once
// The fields of the command line the lobby starts the client with: nine
// space-separated tokens. Only the server address (1), port (2) and own name
// (7) are used afterwards; the rest is kept as the lobby gave it. Every text
// is zero-terminated GBK, cut to its field without splitting a character.
#include <cstdint>
#include <string_view>

struct LaunchRecord {
  char launchText0[50];         // token 0
  char serverAddress[16];       // token 1: dotted IPv4 text or a short host name
  uint16_t serverPort;          // token 2
  char launchText3[32];         // token 3
  char launchText3Copy[32];     // token 3 again
  char launchText4[512];        // token 4
  char launchText5[100];        // token 5
  char launchText6[100];        // token 6
  char ownName[32];             // token 7: the own nickname in room records
  uint16_t launchNumber;        // token 8
  uint16_t launchNumberCopy;    // token 8 again
  uint16_t launchConstant;      // 55, set after parsing
  uint16_t seatCount;           // 2, set after parsing
};

constexpr int kLaunchTokens = 9;

enum LaunchKind {
  LAUNCH_UNCONNECTED,  // empty or "FFFFF...": practice only, no error
  LAUNCH_BAD_TOKENS,   // not exactly nine tokens: error box, practice only
  LAUNCH_CONNECT,      // record filled: connect to the server it names
};

// Reads the command line text (GBK) into record, which is zeroed first.
LaunchKind ReadLaunchText(std::string_view text, LaunchRecord& record);
