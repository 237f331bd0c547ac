/*
 * Plays a Song through FluidSynth offline and returns one loop of stereo audio. Notes become on
 * and off events at frame positions, and audio is rendered up to each event before it is applied.
 * Rendering continues past the loop end, and that surplus is mixed back into the start. The
 * soundfont lookup may return an empty path, which the renderer rejects with an exception.
 */
#include "SongRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <filesystem>

namespace {

// Seconds rendered past the loop end for releases and reverb to die away.
constexpr double kTailSeconds = 4.0;

struct Timed {
  size_t frame;
  int order;  // note-offs before note-ons at one frame
  // Points into the song's own note list, so the song must outlive the timeline.
  const SongNote* note;
};

// Drops the library's messages for the whole process; failures checked below are reported as
// exceptions instead.
void Quiet() {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, nullptr, nullptr);
}

}  // namespace

std::string PackSoundfont() {
  for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/soundfonts/TimGM6mb.sf2"}) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

Signal RenderSongLoop(const Song& song, const std::string& soundfont) {
  if (soundfont.empty()) throw std::runtime_error("no soundfont (install timgm6mb-soundfont)");
  Quiet();
  std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(), delete_fluid_settings);
  if (!settings) throw std::runtime_error("FluidSynth settings could not be created");
  fluid_settings_setnum(settings.get(), "synth.sample-rate", double(kSampleRate));
  // One thread and no wall clock: the output depends on the input alone.
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
  fluid_settings_setint(settings.get(), "synth.polyphony", 256);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.55);
  fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.4);
  fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.8);
  fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.6);
  // Declared after the settings and so destroyed before them, as the synth must not outlive the
  // settings it was made from.
  std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth(new_fluid_synth(settings.get()), delete_fluid_synth);
  if (!synth) throw std::runtime_error("FluidSynth could not start");
  if (fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED)
    throw std::runtime_error("cannot load soundfont " + soundfont);

  for (const SongPart& p : song.parts) {
    fluid_synth_program_change(synth.get(), p.channel, p.program);
    fluid_synth_cc(synth.get(), p.channel, 7, p.volume);
    fluid_synth_cc(synth.get(), p.channel, 10, p.pan);
    fluid_synth_cc(synth.get(), p.channel, 91, p.reverb);
    fluid_synth_cc(synth.get(), p.channel, 93, 0);
  }

  // At 100 bpm and 480 ticks a quarter this is 55.125 frames. Positions are rounded from absolute
  // ticks, so the fractions do not add up to drift over the piece.
  const double framesPerTick = song.SecondsPerTick() * kSampleRate;
  const size_t loopFrames = size_t(std::lround(song.lengthTicks * framesPerTick));
  const size_t totalFrames = loopFrames + SampleCount(kTailSeconds);
  std::vector<Timed> timeline;
  for (const SongNote& n : song.notes) {
    if (n.tick >= song.lengthTicks || n.length == 0) continue;
    // A note crossing the loop end is released there, and its release then falls into the tail.
    const uint32_t end = std::min(song.lengthTicks, n.tick + n.length);
    timeline.push_back({size_t(std::lround(n.tick * framesPerTick)), 1, &n});
    timeline.push_back({size_t(std::lround(end * framesPerTick)), 0, &n});
  }
  // Offs come first at a shared frame, so a repeated key is not cut off as it starts.
  std::stable_sort(timeline.begin(), timeline.end(), [](const Timed& a, const Timed& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });

  std::vector<float> left(totalFrames), right(totalFrames);
  size_t done = 0;
  // Only moves forwards, which is why the timeline must be sorted. Events at a frame already
  // reached render nothing in between, so the notes of a chord start together.
  auto renderTo = [&](size_t frame) {
    while (done < frame) {
      const int n = int(std::min<size_t>(4096, frame - done));
      if (fluid_synth_write_float(synth.get(), n, left.data() + done, 0, 1, right.data() + done, 0, 1) != FLUID_OK)
        throw std::runtime_error("FluidSynth rendering failed");
      done += size_t(n);
    }
  };
  for (const Timed& e : timeline) {
    renderTo(e.frame);
    if (e.order == 1)
      fluid_synth_noteon(synth.get(), e.note->channel, e.note->key, std::clamp<int>(e.note->velocity, 1, 127));
    else
      fluid_synth_noteoff(synth.get(), e.note->channel, e.note->key);
  }
  // Every note has had its off by now; this renders what is left of the loop and then the tail.
  renderTo(totalFrames);

  Signal out(loopFrames * 2);
  for (size_t i = 0; i < loopFrames; ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
  // Fold the tail over the start: the loop then sounds as it does when it
  // repeats, with no cut-off reverb at the seam.
  for (size_t i = loopFrames; i < totalFrames; ++i) {
    // The remainder lets a tail longer than the loop wrap more than once: with a loop of 88200
    // frames, tail frame 100000 lands on 11800. These sums can pass 1, so levels have to be set
    // afterwards.
    const size_t j = (i - loopFrames) % std::max<size_t>(1, loopFrames);
    out[2 * j] += left[i];
    out[2 * j + 1] += right[i];
  }
  return out;
}
