#pragma once
// The player's settings: one record held by the game for the whole run, read
// from "GameOption.op" when the game builds its controls and written back when
// its window is destroyed. The file is exactly these 24 bytes, little-endian:
//
//   offset  0  int32  recordSize         always 24; anything else makes the file invalid
//   offset  4  int32  wallpaper          table wallpaper 0..11
//   offset  8  int32  bkMusicTrack       kept and written back, not used
//   offset 12  int32  bkMusicVolume      0..100
//   offset 16  uint8  soundEffectsOn
//   offset 17  uint8  bkMusicOn
//   offset 18  uint8  ballHaloOn
//   offset 19  uint8  refereeMessagesOn
//   offset 20  uint8  showHelpAtStart
//   offset 21  3      padding            written as held
#include <cstddef>
#include <cstdint>
#include <string>

struct GameOptions {
  static constexpr size_t kSize = 24;
  static constexpr int kWallpaperCount = 12;

  int32_t recordSize = int32_t(kSize);  // record version check: must be 24
  int32_t wallpaper = 0;                 // table wallpaper 0..11 (picture wallpaper + 1)
  int32_t bkMusicTrack = 0;              // a background-music position, only carried along
  int32_t bkMusicVolume = 50;            // background music volume 0..100
  uint8_t soundEffectsOn = 1;            // play sound effects
  uint8_t bkMusicOn = 1;                 // play background music
  uint8_t ballHaloOn = 1;                // draw the halo under the balls
  uint8_t refereeMessagesOn = 1;         // show referee lines in the message history
  uint8_t showHelpAtStart = 1;           // open the help panel when the table is joined
  uint8_t padding[3] = {};               // written back as held

  friend bool operator==(const GameOptions&, const GameOptions&) = default;
};

// The file name, in the program directory, or in the user's settings folder
// when the program directory cannot be written (see WritableFolder).
inline constexpr const char* kGameOptionsFile = "GameOption.op";

// The settings file's full path, as GBK text.
std::string GameOptionsPath();

// Sets the defaults: wallpaper 0, track 0, volume 50, all five flags on.
// recordSize is left as it is.
void SetDefaultOptions(GameOptions& options);

// Decodes the file's bytes. A record shorter than 24 bytes or whose recordSize
// is not 24 gives the defaults. A longer file is taken as a record whose line
// feeds were written as CR LF pairs when undoing the pairs leaves exactly 24
// bytes; otherwise its first 24 bytes count. Out-of-range wallpaper and volume
// values are brought into range. Never fails.
GameOptions DecodeOptions(const uint8_t* data, size_t size);
void EncodeOptions(const GameOptions& options, uint8_t out[GameOptions::kSize]);

// Reads the record from path (GBK); a missing, short or foreign file gives
// the defaults.
void LoadOptions(GameOptions& options, const std::string& path = GameOptionsPath());

// Sets recordSize to 24 and writes the 24 bytes to path (GBK); errors are
// ignored (the result says whether the write succeeded). The bytes go to a
// temporary file that then replaces the old one, so a failed write never
// leaves a cut-short record in place of the player's settings.
bool SaveOptions(GameOptions& options, const std::string& path = GameOptionsPath());
