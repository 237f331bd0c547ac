// The client's sound binding: loading the library by name, running silently
// without it, the random file of a folder, and real sound end to end through
// SDL's disk audio driver.
#include "client/panels/ClientSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "LibraryHarness.h"
#include "MixerTestSupport.h"
#include "sound/MidiPlayer.h"

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// Collects the end notices and lets the test wait for one.
class NoticeWindow : public WindowHandle {
 public:
  bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back({message, wParam, lParam});
    changed_.notify_all();
    return true;
  }
  bool WaitFor(int32_t id, std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      for (const PostedMessage& m : posted_)
        if (m.message == WM_SOUND_END && m.wParam == uintptr_t(id)) return true;
      return false;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PostedMessage> posted_;
};

int32_t PlayWithNotice(const std::string& name, int32_t volume) {
  PlayRequest r = Request(name, 0, 1, volume);
  return GetSoundPlayer()->PlayFileEx(&r, 1);
}

}  // namespace

TEST(ClientSounds, WithoutTheLibraryEveryCallIsASilentNoOp) {
  NoticeWindow window;
  EXPECT_EQ(OpenSoundPlayer(&window, "no_such_folder"), 0);
  EXPECT_EQ(GetSoundPlayer(), nullptr);
  PlaySoundFile("sound\\enter.wav");
  PlaySoundFile(std::string("sound\\exit.wav"));
  PlaySoundFile(nullptr);
  PlayBackgroundMusic("sound\\bkmusic\\a.mp3");
  StopBackgroundMusic();
  CloseSoundPlayer();
  EXPECT_EQ(GetSoundPlayer(), nullptr);
}

TEST(ClientSounds, OpensOnceAndClosesCleanly) {
  NoticeWindow window;
  ASSERT_EQ(OpenSoundPlayer(&window, ProgramDir().c_str()), 1);
  ISoundPlayer* player = GetSoundPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(OpenSoundPlayer(&window, "no_such_folder"), 1);  // already open
  EXPECT_EQ(GetSoundPlayer(), player);
  PlaySoundFile("missing.wav");
  EXPECT_EQ(player->GetPlayingCount(), 0);
  CloseSoundPlayer();
  EXPECT_EQ(GetSoundPlayer(), nullptr);
  PlaySoundFile("missing.wav");
}

TEST(ClientSounds, RandomFileOfAFolderSkipsFoldersAndEmptiness) {
  const fs::path root = fs::path("binding_fixtures") / "random";
  fs::remove_all(root);
  fs::create_directories(root / "hurry" / "sub");
  fs::create_directories(root / "empty");
  for (const char* name : {"a.wav", "b.mp3", "c.ogg"}) std::ofstream(root / "hurry" / name) << "x";
  const std::string pattern = (root / "hurry").string() + "\\*.*";
  std::set<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    const std::string pick = RandomFileOf(pattern.c_str());
    ASSERT_FALSE(pick.empty());
    EXPECT_NE(pick.find("hurry\\"), std::string::npos) << pick;
    EXPECT_EQ(pick.find("sub"), std::string::npos) << pick;
    seen.insert(pick);
  }
  EXPECT_LE(seen.size(), 3u);
  EXPECT_EQ(RandomFileOf(((root / "empty").string() + "\\*.*").c_str()), "");
  EXPECT_EQ(RandomFileOf(((root / "none").string() + "\\*.*").c_str()), "");
  EXPECT_EQ(RandomFileOf(nullptr), "");
}

// The four kinds of sound, played through the binding into SDL's disk
// driver, come out of the capture as the expected tones at the expected levels.
TEST(ClientSounds, EndToEndThroughTheDiskAudioDriver) {
  const fs::path dir = fs::absolute(fs::path("binding_fixtures") / "e2e");
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    const std::string p = (dir / name).string();
    EXPECT_TRUE(WriteFile(p, bytes));
    return p;
  };
  const std::string wav = write("tone.wav", WavBytes(Tone(440, 1.0)));
  Mp3Options mono;
  const std::string mp3 = write("tone.mp3", Mp3Bytes(Tone(660, 1.0), mono));
  const std::string ogg = write("tone.ogg", OggBytes(Tone(880, 1.0, 44100, 2)));
  const std::string mid = write("tune.mid", MidiBytes(2.0));
  const std::string quiet = write("quiet.wav", ConstantWav(2.0, 0));
  const std::string capture = (dir / "capture.raw").string();

  // The disk driver writes what the device plays, a few times faster than
  // real time so the test stays short.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "6", 1);
  NoticeWindow window;
  ASSERT_EQ(OpenSoundPlayer(&window, ProgramDir().c_str()), 1);
  const auto timeout = std::chrono::seconds(60);
  const int32_t a = PlayWithNotice(wav, 100);
  ASSERT_GT(a, 0);
  ASSERT_TRUE(window.WaitFor(a, timeout));
  const int32_t b = PlayWithNotice(mp3, 50);
  ASSERT_GT(b, 0);
  ASSERT_TRUE(window.WaitFor(b, timeout));
  const int32_t c = PlayWithNotice(ogg, -1);
  ASSERT_GT(c, 0);
  ASSERT_TRUE(window.WaitFor(c, timeout));
  const bool midi = !FindSoundfont().empty();
  if (midi) {
    ASSERT_EQ(GetSoundPlayer()->PlayBkMusic(mid.c_str(), 1, 1), 1);
    const int32_t d = PlayWithNotice(quiet, 100);  // two seconds of music
    ASSERT_TRUE(window.WaitFor(d, timeout));
    StopBackgroundMusic();
  }
  CloseSoundPlayer();
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::ifstream in(capture, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);
  const size_t frames = out.size() / 2;
  ASSERT_GT(frames, size_t(44100 * 5));

  // The loudest tenth of a second of each tone, on the left channel.
  constexpr size_t kWindow = 4410;
  double best[3] = {0, 0, 0};
  size_t lastTone = 0;
  const double hz[3] = {440, 660, 880};
  for (size_t at = 0; at + kWindow <= frames; at += kWindow / 2) {
    for (int k = 0; k < 3; ++k) {
      const double amp = ToneAmplitude(out.data() + 2 * at, kWindow, 2, hz[k], 44100);
      if (amp > best[k]) best[k] = amp;
      if (k == 2 && amp > 1000) lastTone = at;
    }
  }
  const double full = 0.5 * 32767;
  EXPECT_NEAR(best[0], full, full * 0.03);                                    // WAV at 100
  EXPECT_NEAR(best[1], full * std::pow(10.0, -829 / 2000.0), full * 0.06);  // MP3 at 50: -8.29 dB
  EXPECT_NEAR(best[2], full, full * 0.06);                                    // Ogg at the effect volume
  if (midi) {
    // After the Ogg tone and its silent tail, a second of notes or more.
    size_t loud = 0;
    for (size_t at = lastTone + 44100; at + kWindow <= frames; at += kWindow)
      if (Rms(out.data() + 2 * at, kWindow, 2) > 300) ++loud;
    EXPECT_GE(loud, 10u);
  }
}
