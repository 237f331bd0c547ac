#pragma once
// Sound files made by the tests themselves: a synthesised tone as WAV, the
// same tone encoded to MP3 (LAME) and Ogg Vorbis (libvorbisenc), and a short
// MIDI file. Nothing comes from elsewhere.
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Interleaved 16-bit samples.
struct Pcm {
  std::vector<int16_t> samples;
  int channels = 1;
  int rate = 44100;
  size_t Frames() const { return samples.size() / size_t(channels); }
};

// A sine tone of `seconds` at `amplitude` (0..1 of full scale) on every channel.
Pcm Tone(double hz, double seconds, int rate = 44100, int channels = 1, double amplitude = 0.5);

// The bytes of a WAV file. formatTag 1 is PCM; bits 8 writes unsigned bytes.
std::vector<uint8_t> WavBytes(const Pcm& pcm, uint16_t formatTag = 1, int bits = 16);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteWav(const std::string& path, const Pcm& pcm, uint16_t formatTag = 1, int bits = 16);

enum class Mp3Mode { Mono, JointStereo };
struct Mp3Options {
  Mp3Mode mode = Mp3Mode::Mono;
  int kbps = 128;
  bool vbrWithXing = false;  // VBR with a Xing tag in the first frame
  uint32_t id3Size = 0;      // bytes of an ID3v2 tag in front (10-byte header included)
};
std::vector<uint8_t> Mp3Bytes(const Pcm& pcm, const Mp3Options& options);

// Ogg Vorbis of the tone; `chained` appends a second logical stream.
std::vector<uint8_t> OggBytes(const Pcm& pcm, bool chained = false);

// A format-0 standard MIDI file: a short tune on a piano, `seconds` long.
std::vector<uint8_t> MidiBytes(double seconds = 1.0);

// Test-only helpers on the captured or decoded samples of one channel.
double Rms(const int16_t* samples, size_t count, int stride = 1);
// Amplitude of the `hz` component (Goertzel), in sample units.
double ToneAmplitude(const int16_t* samples, size_t count, int stride, double hz, int rate);

}  // namespace fixtures
