#pragma once
// A MixerPlayer on a pull-on-demand output and a manual clock: the test mixes
// frames when it wants them, the clock follows the mixed frames, and the
// engine's notice handling runs right after each step, so every notice point
// and end is checked frame-exactly without real time.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "SoundFixtures.h"
#include "platform/ManualClock.h"
#include "sound/MixerPlayer.h"

struct PostedMessage {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  bool operator==(const PostedMessage&) const = default;
};

class RecordingWindow : public WindowHandle {
 public:
  bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back({message, wParam, lParam});
    return true;
  }
  std::vector<PostedMessage> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(posted_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<PostedMessage> posted_;
};

class MixerHarness {
 public:
  static constexpr uint32_t kRate = 44100;

  explicit MixerHarness(std::string soundfont = {}) {
    MixerConfig config;
    config.clock = &clock_;
    config.soundfont = std::move(soundfont);
    config.makeOutput = [this] {
      auto out = std::make_unique<PullAudioOutput>(kRate);
      output_ = out.get();
      return out;
    };
    player_ = std::make_unique<MixerPlayer>(config);
  }

  bool Open() { return player_->OpenDevice(&window_, true); }
  MixerPlayer& player() { return *player_; }
  RecordingWindow& window() { return window_; }
  ManualClock& clock() { return clock_; }
  uint64_t FramesMixed() const { return frames_; }

  // Mixes `frames` frames in steps of at most `block`, moving the clock with
  // them and handling every notice after each step. Returns the samples.
  std::vector<int16_t> Step(uint64_t frames, uint32_t block = 441) {
    std::vector<int16_t> all;
    all.reserve(size_t(frames) * 2);
    std::vector<int16_t> out;
    while (frames > 0) {
      const uint32_t n = uint32_t(std::min<uint64_t>(frames, block));
      out.resize(size_t(n) * 2);
      output_->Pull(out.data(), n);
      all.insert(all.end(), out.begin(), out.end());
      frames -= n;
      frames_ += n;
      const uint32_t nowMs = uint32_t(frames_ * 1000 / kRate);
      clock_.Advance(nowMs - ms_);
      ms_ = nowMs;
      while (player_->ServiceOneEvent()) {
      }
    }
    return all;
  }

 private:
  ManualClock clock_{1000};
  RecordingWindow window_;
  PullAudioOutput* output_ = nullptr;
  std::unique_ptr<MixerPlayer> player_;
  uint64_t frames_ = 0;
  uint32_t ms_ = 0;
};

inline PlayRequest Request(const std::string& name, int32_t repeat = 0, int32_t notify = 0, int32_t volume = -1) {
  PlayRequest r{};
  std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
  r.repeat = repeat;
  r.notify = notify;
  r.volume = volume;
  return r;
}

inline AfterRequest After(const std::string& name, int32_t afterId, int32_t playNowIfIdle = 0, int32_t volume = -1,
                          int32_t notify = 0) {
  AfterRequest r{};
  std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
  r.notify = notify;
  r.volume = volume;
  r.afterId = afterId;
  r.playNowIfIdle = playNowIfIdle;
  return r;
}

// A folder of fixture files for one test.
class FixtureDir {
 public:
  explicit FixtureDir(const std::string& group) {
    path_ = std::filesystem::path(group) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(path_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string p = (path_ / name).string();
    EXPECT_TRUE(fixtures::WriteFile(p, bytes));
    return p;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A mono 16-bit WAV holding one constant value.
inline std::vector<uint8_t> ConstantWav(double seconds, int16_t value, int rate = 44100) {
  fixtures::Pcm pcm;
  pcm.rate = rate;
  pcm.samples.assign(size_t(seconds * rate), value);
  return fixtures::WavBytes(pcm);
}
