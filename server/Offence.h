#pragma once
// Why the server closed a connection as an offender, as the metrics label
// it. The log line keeps the detail; the label is one of a few fixed words.
#include <cstddef>

enum class Offence : unsigned char {
  FLOODING,         // more frames than the rate allows
  MALFORMED,        // a message of the wrong size or contents
  UNKNOWN_MESSAGE,  // an id a client never sends
  BAD_GREETING,     // the first message is not the greeting
  NO_GREETING,      // no greeting in time
  OUT_OF_TURN,      // too many messages ignored as out of turn
  BROKEN_STREAM,    // bytes that cannot be cut into frames
  COUNT
};

constexpr size_t kOffenceCount = size_t(Offence::COUNT);

inline const char* OffenceLabel(Offence o) {
  switch (o) {
    case Offence::FLOODING: return "flooding";
    case Offence::MALFORMED: return "malformed";
    case Offence::UNKNOWN_MESSAGE: return "unknown_message";
    case Offence::BAD_GREETING: return "bad_greeting";
    case Offence::NO_GREETING: return "no_greeting";
    case Offence::OUT_OF_TURN: return "out_of_turn";
    case Offence::BROKEN_STREAM: return "broken_stream";
    case Offence::COUNT: break;
  }
  return "other";
}
