#pragma once
// The arguments of cuevora-box, read and checked (BoxProtocol.h).
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/box/BoxProtocol.h"

namespace box {

struct BoxRequest {
  pid_t parent = 0;  // the process the box ends with; 0: none named
  Icon icon = Icon::Information;
  Buttons buttons = Buttons::Ok;
  std::string_view title;  // UTF-8, checked
  std::string_view text;   // UTF-8, checked
};

// Reads argv[1..argc-1]; false with the reason when anything is missing,
// unknown, too long or not well-formed text.
bool ReadBoxRequest(int argc, const char* const* argv, BoxRequest& request, std::string& error);

}  // namespace box
