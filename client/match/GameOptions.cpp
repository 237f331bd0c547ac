#include "client/match/GameOptions.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/WritableFolder.h"

std::string GameOptionsPath() {
  return NativeToGbk(WritableFolder(WritableKind::Settings, ProgramDirectory()) / kGameOptionsFile);
}

void SetDefaultOptions(GameOptions& o) {
  o.wallpaper = 0;
  o.bkMusicTrack = 0;
  o.bkMusicVolume = 50;
  o.soundEffectsOn = 1;
  o.bkMusicOn = 1;
  o.ballHaloOn = 1;
  o.refereeMessagesOn = 1;
  o.showHelpAtStart = 1;
}

static GameOptions Parse(const uint8_t* data) {
  ByteReader in(data, GameOptions::kSize);
  GameOptions o;
  o.recordSize = in.I32();
  o.wallpaper = in.I32();
  o.bkMusicTrack = in.I32();
  o.bkMusicVolume = in.I32();
  o.soundEffectsOn = in.U8();
  o.bkMusicOn = in.U8();
  o.ballHaloOn = in.U8();
  o.refereeMessagesOn = in.U8();
  o.showHelpAtStart = in.U8();
  in.Bytes(o.padding, sizeof o.padding);
  return o;
}

GameOptions DecodeOptions(const uint8_t* data, size_t size) {
  GameOptions o;
  if (data == nullptr || size < GameOptions::kSize) {
    SetDefaultOptions(o);
    return o;
  }
  o = Parse(data);
  if (size > GameOptions::kSize) {
    // A record written through a text-mode stream turns every 0x0A into
    // 0x0D 0x0A. When undoing that gives exactly one record, that is it.
    std::vector<uint8_t> undone;
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0x0D && i + 1 < size && data[i + 1] == 0x0A) continue;
      undone.push_back(data[i]);
    }
    if (undone.size() == GameOptions::kSize) o = Parse(undone.data());
  }
  if (o.recordSize != int32_t(GameOptions::kSize)) {
    SetDefaultOptions(o);
    return o;
  }
  // The wallpaper picks a picture file and the volume goes to the mixer:
  // keep both within what they can mean.
  if (o.wallpaper < 0 || o.wallpaper >= GameOptions::kWallpaperCount) o.wallpaper = 0;
  o.bkMusicVolume = std::clamp(o.bkMusicVolume, 0, 100);
  return o;
}

void EncodeOptions(const GameOptions& o, uint8_t out[GameOptions::kSize]) {
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.I32(o.recordSize);
  w.I32(o.wallpaper);
  w.I32(o.bkMusicTrack);
  w.I32(o.bkMusicVolume);
  w.U8(o.soundEffectsOn);
  w.U8(o.bkMusicOn);
  w.U8(o.ballHaloOn);
  w.U8(o.refereeMessagesOn);
  w.U8(o.showHelpAtStart);
  w.Bytes(o.padding, sizeof o.padding);
  std::copy(bytes.begin(), bytes.end(), out);
}

void LoadOptions(GameOptions& options, const std::string& path) {
  // A genuine record is 24 bytes, or a little more with CR LF pairs; reading a
  // bounded amount keeps a foreign file from costing anything.
  uint8_t data[2 * GameOptions::kSize];
  size_t size = 0;
  if (FILE* f = OpenFile(path, "rb")) {
    size = std::fread(data, 1, sizeof data, f);
    std::fclose(f);
  }
  options = DecodeOptions(data, size);
}

bool SaveOptions(GameOptions& options, const std::string& path) {
  options.recordSize = int32_t(GameOptions::kSize);
  uint8_t data[GameOptions::kSize];
  EncodeOptions(options, data);
  return WriteWholeFile(path, data, sizeof data);
}
