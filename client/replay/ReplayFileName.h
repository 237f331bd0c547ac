#pragma once
// Where recordings go and what they are called: the folder "VideoReccord" below
// the program directory (or below the user's data folder when the program
// directory cannot be written, see WritableFolder), and a name made of the
// local time when recording started plus the tick count modulo 1000, so that
// two recordings started in the same second still differ.
//
// The names are the program's GBK text with '\' separators: they are opened
// through ResolvePath (platform/FilePath.h), never handed to fopen as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/replay/ReplayHeader.h"
#include "platform/Clock.h"

// "<programDir>\VideoReccord" when programDir is writable, else
// "<data folder>\VideoReccord" (GBK in, GBK out; the client's paths use '\').
// The folder itself is not created here.
std::string ReplayFolder(std::string_view programDir);

// "<folder>\<year>年<month>月<day>日<hour>时<minute>分<second>秒<tick % 1000>.cvr"
// as GBK. Without a local time, hour, minute and second are -1 and day and
// month 0 (and the year 0).
std::string ReplayFileName(std::string_view folder, const std::optional<LocalDateTime>& time, uint32_t tick);

// Whether a name ends in ".cvr", in any case: a replay file by its name.
bool IsReplayFileName(std::string_view nameGbk);

// Sets the header's date fields from the local time (or the "unavailable"
// values 0 and 255).
void SetReplayDate(ReplayHeader& header, const std::optional<LocalDateTime>& time);
