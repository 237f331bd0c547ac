// The sound player object as the client sees it, through the real library:
// the export, the ids, every slot's results, the engine thread's requests and
// its shutdown.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "LibraryHarness.h"
#include "MixerTestSupport.h"
#include "sound/MidiPlayer.h"

using namespace fixtures;

namespace {

// Drives the player through the loaded library and ISoundPlayer. A test loads the library, gets a
// player from the factory, usually calls Init, makes its requests and ends with Release. Several
// requests take a wait argument: with 1 the answer is the engine's result, with 0 the request is
// only posted and answered before it is handled. Ids come from one counter for the whole process,
// so the id test depends on running first. ThreadCount reads /proc/self/task, which has one entry
// per thread, skips the dot entries, and answers 0 if the folder cannot be opened.
int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

}  // namespace

// Runs first in its process: the first id of a process is 8889, and a memory
// file loaded next takes 8890.
TEST(SoundPlayer, IdsStartAt8889AndNeverRepeat) {
  FixtureDir dir("player_fixtures");
  LoadedLibrary lib;
  ISoundPlayer* p = lib.NewPlayer();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Init(nullptr), 1);
  // Posted without waiting, so the id is given out before the missing file is noticed. A failed
  // request still uses up its id.
  EXPECT_EQ(p->PlayFile(dir.Path("missing.wav").c_str(), 0, 0), SOUND_FIRST_ID);
  EXPECT_EQ(p->LoadMemoryFile(dir.Path("missing.wav").c_str()), SOUND_FIRST_ID + 1);
  std::set<int32_t> seen;
  // insert reports false for an id already in the set, so a repeat fails here. 8889 and 8890 are
  // taken, which makes 8891 the lowest.
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(seen.insert(p->PlayFile(dir.Path("m.wav").c_str(), 0, 0)).second);
  EXPECT_EQ(*seen.begin(), SOUND_FIRST_ID + 2);
  EXPECT_EQ(p->Release(), 0);
}

TEST(SoundPlayer, ExportsOnlyTheFactory) {
  const std::string lib = ProgramDir() + "/libSonavel.so";
  ASSERT_TRUE(std::filesystem::exists(lib));
  // Lists the dynamic symbols the library itself defines. A helper or template symbol left visible
  // adds a line and fails the test.
  std::FILE* nm = popen(("nm -D --defined-only '" + lib + "'").c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::vector<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    std::string s(line);
    s.erase(s.find_last_not_of("\r\n") + 1);
    // A line ends in the symbol's name, so the text after the last space is kept. Without a space,
    // npos + 1 wraps to 0 and the whole line stays.
    names.push_back(s.substr(s.find_last_of(' ') + 1));
  }
  pclose(nm);
  EXPECT_EQ(names, std::vector<std::string>{"DllGetClassObjectEx"});
}

TEST(SoundPlayer, FactoryAnswersOnlyItsClassAndTwoInterfaces) {
  LoadedLibrary lib;
  // Starts non-null so that the checks below prove the factory clears the pointer when it fails.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(lib.factory()(&CLSID_SoundPlayer, &IID_ISoundPlayer, nullptr), E_INVALIDARG);
  EXPECT_EQ(lib.factory()(&IID_ISoundPlayer, &IID_ISoundPlayer, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The well-known id of IUnknown; even this one is not answered.
  constexpr GUID kUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(lib.factory()(&CLSID_SoundPlayer, &kUnknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);

  ISoundPlayer* p = lib.NewPlayer(IID_ISoundPlayer2);
  ASSERT_NE(p, nullptr);
  // The count is 1 from the factory, 2 here and 3 after the successful QueryInterface. The failed
  // query adds nothing, so the releases answer 2, 1 and finally 0.
  EXPECT_EQ(p->AddRef(), 2);
  void* again = nullptr;
  EXPECT_EQ(p->QueryInterface(IID_ISoundPlayer, &again), S_OK);
  EXPECT_EQ(again, p);
  EXPECT_EQ(p->QueryInterface(kUnknown, &again), E_NOINTERFACE);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(p->Release(), 2);
  EXPECT_EQ(p->Release(), 1);
  ASSERT_EQ(p->InitEx(nullptr, 0), 1);
  EXPECT_EQ(p->GetPlayingCount(), 0);
  EXPECT_EQ(p->Release(), 0);
}

TEST(SoundPlayer, FixedTextsAndReservedSlots) {
  LoadedLibrary lib;
  ISoundPlayer* p = lib.NewPlayer();
  ASSERT_NE(p, nullptr);
  char small[10];
  // Non-zero filling means the terminator must come from the call: nine characters and the zero
  // use up the ten bytes.
  std::memset(small, 'x', sizeof small);
  p->GetSupportedFormats(small, 10);
  EXPECT_STREQ(small, "PlayFile,");
  char full[400];
  p->GetSupportedFormats(full, sizeof full);
  EXPECT_STREQ(full,
               "PlayFile,PlayFileAfter method support Wave files(*.wav)(pcm),\t\tmpeg 1 layer 3 files(*.mp3),ogg "
               "vorbis files(*.ogg)\nPlayBkMusic method support(*.midi),\t\t(*.mid),(*.mp3),(*.ogg),(*.wav)");
  p->GetSupportedFormats(nullptr, 10);
  p->GetSupportedFormats(small, 0);
  EXPECT_STREQ(p->GetLastErrorString(), "I'm Sorry  that GetLastErrorString method not implement now ! wuwu~~~");
  EXPECT_EQ(p->Reserved26(1, 2, 3), -1);
  EXPECT_EQ(p->Reserved27(1, 2), -1);
  EXPECT_EQ(p->Reserved28(1), -1);
  EXPECT_EQ(p->Release(), 0);
}

TEST(SoundPlayer, WithoutInitEveryRequestFails) {
  LoadedLibrary lib;
  ISoundPlayer* p = lib.NewPlayer();
  ASSERT_NE(p, nullptr);
  PlayRequest r = Request("x.wav");
  // Without an engine the answer depends on the kind of call: play requests are refused, counts
  // are -1, and the others, even loading a memory file, give 0. The -1 keeps a missing engine
  // apart from a count of zero.
  EXPECT_EQ(p->PlayFileEx(&r, 0), SOUND_REFUSED);
  EXPECT_EQ(p->PlayFile("x.wav", 0, 1), SOUND_REFUSED);
  EXPECT_EQ(p->StopSound(1, 0, 0), 0);
  EXPECT_EQ(p->PlayBkMusic("x.wav", 1, 0), 0);
  EXPECT_EQ(p->StopBkMusic(), 0);
  EXPECT_EQ(p->SetMasterVolume(50), 0);
  EXPECT_EQ(p->GetQueuedCount(), -1);
  EXPECT_EQ(p->GetPlayingCount(), -1);
  EXPECT_EQ(p->IsPlaying(1), 0);
  EXPECT_EQ(p->IsQueued(1), 0);
  EXPECT_EQ(p->StopAll(1), 0);
  EXPECT_EQ(p->LoadMemoryFile("x.wav"), 0);
  EXPECT_EQ(p->UnloadMemoryFile(1), 0);
  EXPECT_EQ(p->PlayMemoryFile(1, 1, 0), SOUND_REFUSED);
  EXPECT_EQ(p->Release(), 0);
}

TEST(SoundPlayer, PlayRequestsAnswerAsTheyWait) {
  FixtureDir dir("player_fixtures");
  const std::string wav = dir.Write("tone.wav", WavBytes(Tone(440, 1.0)));
  const std::string noDot = dir.Write("nodot", WavBytes(Tone(440, 0.1)));
  const std::string upper = dir.Write("tune.MID", MidiBytes());
  LoadedLibrary lib;
  ISoundPlayer* p = lib.NewPlayer();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Init(nullptr), 1);
  EXPECT_EQ(p->PlayFileEx(nullptr, 1), SOUND_REFUSED);
  EXPECT_EQ(p->PlayFile(nullptr, 0, 1), SOUND_REFUSED);
  EXPECT_GT(p->PlayFile(dir.Path("missing.wav").c_str(), 0, 0), 0);  // the id taken
  // The same missing file, now waited for, so the engine's refusal comes back instead of the id.
  EXPECT_EQ(p->PlayFile(dir.Path("missing.wav").c_str(), 0, 1), SOUND_REFUSED);
  EXPECT_EQ(p->PlayFile(noDot.c_str(), 0, 1), SOUND_REFUSED);
  EXPECT_EQ(p->PlayBkMusic(noDot.c_str(), 1, 1), 0);
  EXPECT_EQ(p->PlayBkMusic(upper.c_str(), 1, 1), 0);
  EXPECT_EQ(p->PlayBkMusic(noDot.c_str(), 1, 0), 1);  // posted
  // A name longer than 259 characters is cut, never read past its buffer.
  const std::string longName(400, 'a');
  EXPECT_EQ(p->PlayFile(longName.c_str(), 0, 1), SOUND_REFUSED);

  // Two requests back to back are both handled at once, not after a sound event.
  const int32_t a = p->PlayFile(wav.c_str(), SOUND_REPEAT_FOREVER, 0);
  const int32_t b = p->PlayFile(wav.c_str(), 0, 0);
  // Answered after the two posted plays, so it already includes both. Sound a repeats forever and
  // cannot end while later checks rely on it.
  EXPECT_EQ(p->GetPlayingCount(), 2);
  EXPECT_EQ(p->IsPlaying(a), 1);
  const int32_t c = p->PlayFileAfter(wav.c_str(), a, 0);
  EXPECT_GT(c, b);
  EXPECT_EQ(p->IsQueued(c), 1);
  EXPECT_EQ(p->GetQueuedCount(), 1);
  EXPECT_EQ(p->SetSoundVolume(30, -1), 1);
  EXPECT_EQ(p->SetBkMusicVolume(30), 1);
  EXPECT_EQ(p->StopSound(a, 1, 1), 1);  // starts c
  EXPECT_EQ(p->IsPlaying(c), 1);
  EXPECT_EQ(p->StopSound(a, 1, 1), 0);
  // Answers 1 because the request was posted, not because the sound was found. The next query
  // already sees c stopped.
  EXPECT_EQ(p->StopSound(c, 0, 0), 1);  // posted
  EXPECT_EQ(p->IsPlaying(c), 0);

  // Memory files draw their ids from the same counter as sounds, hence memory > c and m1 > memory.
  const int32_t memory = p->LoadMemoryFile(wav.c_str());
  EXPECT_GT(memory, c);
  const int32_t m1 = p->PlayMemoryFile(memory, 1, 0);
  EXPECT_GT(m1, memory);
  EXPECT_EQ(p->IsPlaying(m1), 1);
  // An id far beyond those given out so far, so no memory file has it.
  MemoryPlayRequest none{memory + 1000, 0, 0, -1};
  EXPECT_EQ(p->PlayMemoryFileEx(&none, 1, 0), SOUND_REFUSED);
  EXPECT_EQ(p->PlayMemoryFileEx(nullptr, 1, 0), SOUND_REFUSED);
  EXPECT_EQ(p->UnloadMemoryFile(memory), 1);
  // Unloading a file also stops the sounds that play from it.
  EXPECT_EQ(p->IsPlaying(m1), 0);
  EXPECT_EQ(p->StopAll(1), 1);
  EXPECT_EQ(p->GetPlayingCount(), 0);
  EXPECT_EQ(p->Release(), 0);
}

TEST(SoundPlayer, MidiNeedsLowerCaseExtension) {
  if (FindSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  FixtureDir dir("player_fixtures");
  const std::string mid = dir.Write("tune.mid", MidiBytes());
  LoadedLibrary lib;
  ISoundPlayer* p = lib.NewPlayer();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Init(nullptr), 1);
  // Waited for, so the 1 means the music really started.
  EXPECT_EQ(p->PlayBkMusic(mid.c_str(), 1, 1), 1);
  EXPECT_EQ(p->GetPlayingCount(), 0);  // MIDI music has no id and no playing entry
  EXPECT_EQ(p->Release(), 0);
}

TEST(SoundPlayer, ReleaseWhilePlayingStopsEverythingQuietly) {
  FixtureDir dir("player_fixtures");
  const std::string wav = dir.Write("tone.wav", WavBytes(Tone(440, 4.0)));
  // A sanitizer runtime starts its own helper thread with the first thread of
  // the process; start and end one first so that it is in the baseline.
  std::thread([] {}).join();
  const int before = ThreadCount();
  // Declared outside the block so that it outlives the player that posts to it.
  RecordingWindow window;
  {
    LoadedLibrary lib;
    ISoundPlayer* p = lib.NewPlayer();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Init(&window), 1);
    PlayRequest r = Request(wav, SOUND_REPEAT_FOREVER, 1);
    EXPECT_GT(p->PlayFileEx(&r, 1), 0);
    EXPECT_GT(p->PlayFileEx(&r, 0), 0);
    EXPECT_EQ(p->PlayBkMusic(wav.c_str(), 1, 1), 1);
    // Two endless effects, one waited for and one posted, and the looping track.
    EXPECT_EQ(p->GetPlayingCount(), 3);
    EXPECT_GT(ThreadCount(), before);
    EXPECT_EQ(p->Release(), 0);
    // Checked while the library object still exists, so Release itself has to end the threads
    // before it returns.
    EXPECT_EQ(ThreadCount(), before);
  }
  EXPECT_TRUE(window.Take().empty());
}

TEST(SoundPlayer, EngineWritesItsLog) {
  // The log opens in the current directory when the library is loaded.
  const auto home = std::filesystem::current_path();
  const auto here = home / "player_fixtures" / "log";
  std::filesystem::create_directories(here);
  std::filesystem::current_path(here);
  {
    LoadedLibrary lib;
    ISoundPlayer* p = lib.NewPlayer();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Init(nullptr), 1);
    // This request and the next wait, so the engine has handled both before Release.
    p->PlayFile("gone.wav", 0, 1);
    p->PlayBkMusic("gone.ogg", 1, 1);
    p->Release();
  }
  // The current directory belongs to the whole process and other tests use relative fixture paths,
  // so it is put back.
  std::filesystem::current_path(home);
  std::ifstream log(here / "sound.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // Compares whole lines, so the expected texts must match the log letter for letter, odd spelling
  // included.
  auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
  EXPECT_TRUE(has("Mixer player engine run"));
  EXPECT_TRUE(has("MixerPlayer : start main run"));
  EXPECT_TRUE(has("MixerPlayer : find message"));
  EXPECT_TRUE(has("1901"));
  EXPECT_TRUE(has("gone.wav"));
  EXPECT_TRUE(has("Mixer Player : player bkmusc"));
  EXPECT_TRUE(has("gone.ogg"));
  ASSERT_FALSE(lines.empty());
  // Nothing may be logged after the engine thread's exit line.
  EXPECT_EQ(lines.back(), "Mixer player engine thread exit.");
}
