/*
 * Turns command-line words and layout text into the numbers a simulated shot needs. Both parsers
 * pass their numbers through one strict integer reader and stop at the first problem, returning
 * false with the reason in error. The output may be partly filled by then, so callers must not use
 * it after a failure. Argument parsing only notes the layout's path; the caller reads that file
 * and hands its text to ParseLayout.
 */
#include "tools/sim/SimOptions.h"

#include <charconv>
#include <sstream>

const char* const kSimUsage =
    "usage: cuevora-sim [--layout FILE] --shot aimX aimY side height power elevation\n"
    "\n"
    "Plays one shot with the client's own ball simulation and prints:\n"
    "  steps N                  the number of simulation steps, the last (resting) one included\n"
    "  i x y onTable            22 lines: where each ball stopped, in whole pixels\n"
    "  outcome firstHit=F pottedCount=P cushionTouched=C lowestHit=L potted=[a,b,...]\n"
    "  pot BALL POCKET STEP     one line per ball that dropped, in order; STEP counts from 1\n"
    "\n"
    "  --layout FILE  22 lines \"x y onTable\" in ball-index order (0 cue ball, 1 black,\n"
    "                 2 pink, 3 blue, 4 brown, 5 green, 6 yellow, 7..21 reds); blank lines\n"
    "                 and lines starting with '#' are skipped. Default: the racked table.\n"
    "  --shot         the aim point (table pixels), the hit point's side and height offsets\n"
    "                 (-24..24, positive left and up), power 5..100 and elevation 0..72\n"
    "                 degrees. Values outside these ranges are treated as the client treats\n"
    "                 a received shot: the hit point is pulled onto the ball, power and\n"
    "                 elevation are clamped.\n"
    "  --help         this text\n"
    "\n"
    "Exit status: 0 done, 1 the balls did not come to rest (a defect), 2 bad command line\n"
    "or layout file.\n";

// std::from_chars does not accept a leading plus sign, so one is stepped over first. Requiring the
// parse to end at last rejects trailing characters: "12.5" stops at the dot and fails, even though
// out already holds 12. Values beyond int32 fail through ec.
static bool ParseInt(const std::string& text, int32_t& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto result = std::from_chars(first, last, out);
  return result.ec == std::errc() && result.ptr == last && first != last;
}

bool ParseSimArguments(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
  bool haveShot = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, so help needs no --shot and later arguments go unchecked. An error in an
    // earlier argument is still reported first.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--layout") {
      if (i + 1 >= args.size()) {
        error = "--layout needs a file name";
        return false;
      }
      if (options.hasLayout) {
        error = "--layout given twice";
        return false;
      }
      options.hasLayout = true;
      // The next word is taken as the path whatever it looks like, so "--layout --help" names a
      // file called "--help".
      options.layoutPath = args[++i];
    } else if (arg == "--shot") {
      if (haveShot) {
        error = "--shot given twice";
        return false;
      }
      // i + 6 is the index of the sixth number. With --shot at index 0, seven arguments pass and
      // six do not. Only the count is tested here; an option name among the six words fails in
      // ParseInt below.
      if (i + 6 >= args.size()) {
        error = "--shot needs six numbers: aimX aimY side height power elevation";
        return false;
      }
      int32_t v[6];
      static const char* const kNames[6] = {"aimX", "aimY", "side", "height", "power", "elevation"};
      for (int k = 0; k < 6; ++k) {
        if (!ParseInt(args[i + 1 + size_t(k)], v[k])) {
          error = std::string("--shot: ") + kNames[k] + " is not a whole number: '" + args[i + 1 + size_t(k)] + "'";
          return false;
        }
      }
      // The values are passed by position, so v and kNames must keep the order of ShotParams.
      // Ranges are not checked here.
      options.shot = {v[0], v[1], v[2], v[3], v[4], v[5]};
      haveShot = true;
      // Skips the six numbers; the loop's own increment then moves to the next option.
      i += 6;
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  // Tested after the loop because options may come in any order.
  if (!haveShot) {
    error = "no --shot given";
    return false;
  }
  return true;
}

bool ParseLayout(const std::string& text, std::array<BallPlacement, 22>& layout, std::string& error) {
  std::istringstream in(text);
  std::string line;
  size_t count = 0;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so the number in an error matches the line in the file.
    ++lineNumber;
    // With CRLF text, getline leaves the '\r' behind. Without this, a blank line would not look
    // blank and would be rejected for having no valid numbers.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream fields(line);
    std::string word;
    int32_t v[3];
    int n = 0;
    while (fields >> word) {
      // Testing n first rejects a fourth word before v[3] could be written out of bounds.
      if (n == 3 || !ParseInt(word, v[n])) {
        error = "line " + std::to_string(lineNumber) + ": expected \"x y onTable\" (three whole numbers)";
        return false;
      }
      ++n;
    }
    if (n != 3) {
      error = "line " + std::to_string(lineNumber) + ": expected \"x y onTable\" (three whole numbers)";
      return false;
    }
    if (v[2] != 0 && v[2] != 1) {
      error = "line " + std::to_string(lineNumber) + ": onTable must be 0 or 1";
      return false;
    }
    if (count == layout.size()) {
      error = "more than 22 balls";
      return false;
    }
    layout[count++] = {v[0], v[1], v[2]};
  }
  // Too few lines end here, including an empty text, which reports "found 0".
  if (count != layout.size()) {
    error = "expected 22 balls, found " + std::to_string(count);
    return false;
  }
  return true;
}
