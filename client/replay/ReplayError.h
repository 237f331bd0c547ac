#pragma once
// Why a replay file could not be loaded, and the text the client shows for it.
#include <cstdint>
#include <string>

enum class ReplayError {
  None,
  CannotOpen,   // the file cannot be opened for reading
  Empty,        // its length is 0
  BadHeader,    // fewer than 124 bytes, or the header size field is not 124
  WrongVersion, // the format version is not 0
  Damaged,      // a record length above 4096 or below 12
  OutOfMemory,  // a payload buffer could not be allocated
  NoFrames,     // the file holds no complete record
};

// The message-box text for an error, as GBK; `version` is the file's format
// version (used by WrongVersion only). Empty for ReplayError::None.
std::string ReplayErrorText(ReplayError error, int32_t version);
