#include "SoundPack.h"

#include <stdexcept>
#include <string>

#include "Compositions.h"
#include "Effects.h"
#include "MidiWriter.h"
#include "Mp3Writer.h"
#include "OggWriter.h"
#include "SongRenderer.h"
#include "WavWriter.h"
#include "platform/FilePath.h"
#include "platform/Files.h"

namespace {

void WriteBytes(const std::filesystem::path& programDir, const char* relative, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = programDir / relative;
  if (!CreateDirectory(NativeToGbk(path.parent_path())))
    throw std::runtime_error("cannot create the folder for " + path.string());
  if (!WriteWholeFile(NativeToGbk(path), bytes.data(), bytes.size()))
    throw std::runtime_error("cannot write " + path.string());
}

void WriteWav(const std::filesystem::path& dir, const char* relative, const Signal& s) {
  WriteBytes(dir, relative, WavFileBytes(ToPcm16(s), 1, kSampleRate));
}

}  // namespace

void WriteSoundEffects(const std::filesystem::path& dir) {
  WriteWav(dir, "sound/Collide.wav", BallClick());
  WriteWav(dir, "sound/CollideEdge.wav", CushionThud());
  WriteWav(dir, "sound/Pocket.wav", PocketDrop());
  WriteWav(dir, "sound/CueHitBall.wav", CueStrike());
  WriteWav(dir, "sound/btnfocus.wav", ButtonTick());
  WriteWav(dir, "sound/enter.wav", EnterChime());
  WriteWav(dir, "sound/exit.wav", ExitChime());
  WriteWav(dir, "sound/ready.wav", ReadyNotes());
  WriteWav(dir, "sound/Warn.wav", WarnBuzz());
  // The hurry folder is picked from at random: nothing but audio in it.
  WriteWav(dir, "sound/hurry/hurry1.wav", HurryBeeps());
  WriteWav(dir, "sound/hurry/hurry2.wav", HurryBell());
  WriteBytes(dir, "sound/clock.mp3", Mp3FileBytes(ToPcm16(ClockTick()), kSampleRate, 96));
  WriteWav(dir, "pool2/sound/combo.wav", ComboFanfare());
  WriteWav(dir, "pool2/sound/combo3.wav", Combo3Fanfare());
  WriteBytes(dir, "sound/win.ogg", OggFileBytes(WinJingle(), 1, kSampleRate, 0.5f));
  WriteBytes(dir, "sound/loss.ogg", OggFileBytes(LossJingle(), 1, kSampleRate, 0.5f));
}

void WriteBackgroundMusic(const std::filesystem::path& dir) {
  // The music folder is picked from at random: nothing but audio in it. The
  // MIDI file keeps the lower-case ".mid" the player insists on.
  WriteBytes(dir, "sound/bkmusic/lounge.mid", MidiFileBytes(LoungeSong()));
  const std::string soundfont = PackSoundfont();
  for (const auto& [name, song] : {std::pair{"sound/bkmusic/bossa.ogg", BossaSong()},
                                   std::pair{"sound/bkmusic/ballad.ogg", BalladSong()}}) {
    Signal music = RenderSongLoop(song, soundfont);
    // No fades and no filter start-up: the end runs on into the start when
    // the track repeats, so only the constant offset is taken out. The level
    // matches what the game's synthesiser makes of the MIDI track, so the
    // random pick does not change the loudness.
    RemoveMean(music, 2);
    NormalizeLoudness(music, -27.0, -3.0);
    WriteBytes(dir, name, OggFileBytes(music, 2, kSampleRate, 0.3f));
  }
}

void WriteSoundPack(const std::filesystem::path& programDir) {
  WriteSoundEffects(programDir);
  WriteBackgroundMusic(programDir);
}
