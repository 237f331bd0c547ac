/*
 * Turns a Song into the bytes of a one-track MIDI file. Setup, note-off and note-on messages are
 * gathered with absolute ticks, sorted into playing order, then written with each one carrying
 * only its distance from the one before. The track body is built before the headers because its
 * chunk must state its byte count up front.
 */
#include "MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ByteWriter.h"

namespace {

struct Event {
  uint32_t tick;
  int order;  // at one tick: setup, then note-offs, then note-ons
  std::vector<uint8_t> bytes;
};

// Writes seven bits a byte, highest group first, with the top bit set on all but the last. Groups
// come off the low end, so they are buffered and sent backwards: 480 is stored as 60, 83 and goes
// out as 83 60 (hex). The 28-bit limit keeps four bytes enough.
void PutVarLen(ByteWriter& w, uint32_t v) {
  if (v > 0x0FFFFFFF) throw std::length_error("MIDI: delta time too large");
  uint8_t buf[4];
  int n = 0;
  buf[n++] = uint8_t(v & 0x7F);
  while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) w.U8(buf[--n]);
}

uint8_t Data(int v) { return uint8_t(std::clamp(v, 0, 127)); }

}  // namespace

std::vector<uint8_t> MidiFileBytes(const Song& song) {
  if (song.bpm <= 0 || song.ticksPerQuarter == 0 || song.ticksPerQuarter > 0x7FFF)
    throw std::invalid_argument("MIDI: bad tempo or resolution");
  std::vector<Event> events;
  // Microseconds per quarter note, stored in three bytes: 100 bpm gives 600000, written 09 27 C0.
  const uint32_t tempo = uint32_t(std::lround(60000000.0 / song.bpm));
  if (tempo == 0 || tempo > 0xFFFFFF) throw std::invalid_argument("MIDI: tempo out of range");
  events.push_back({0, 0, {0xFF, 0x51, 0x03, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)}});
  events.push_back({0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});
  for (const SongPart& p : song.parts) {
    const uint8_t ch = uint8_t(p.channel & 0x0F);
    events.push_back({0, 0, {uint8_t(0xC0 | ch), Data(p.program)}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 7, Data(p.volume)}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 10, Data(p.pan)}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 91, Data(p.reverb)}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 93, 0}});
  }
  for (const SongNote& n : song.notes) {
    if (n.tick >= song.lengthTicks || n.length == 0) continue;
    const uint32_t end = std::min(song.lengthTicks, n.tick + n.length);
    const uint8_t ch = uint8_t(n.channel & 0x0F);
    // A note-on with velocity 0 means note-off in MIDI, hence the floor of 1.
    events.push_back({n.tick, 2, {uint8_t(0x90 | ch), Data(n.key), Data(std::max<int>(1, n.velocity))}});
    events.push_back({end, 1, {uint8_t(0x80 | ch), Data(n.key), 0x40}});
  }
  // Offs go before ons at the same tick, or a repeated key would be silenced by the end of its
  // predecessor.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

  std::vector<uint8_t> track;
  ByteWriter t(track);
  const std::string& title = song.title;
  if (!title.empty()) {
    PutVarLen(t, 0);
    t.U8(0xFF);
    t.U8(0x03);
    PutVarLen(t, uint32_t(title.size()));
    t.Bytes(title.data(), title.size());
  }
  uint32_t now = 0;
  for (const Event& e : events) {
    PutVarLen(t, e.tick - now);
    now = e.tick;
    t.Bytes(e.bytes.data(), e.bytes.size());
  }
  // Ends are cut to the loop length above, so this difference cannot wrap.
  PutVarLen(t, song.lengthTicks - now);
  t.U8(0xFF);
  t.U8(0x2F);
  t.U8(0x00);

  std::vector<uint8_t> out;
  ByteWriter w(out);
  w.Bytes("MThd", 4);
  w.U32Be(6);
  w.U16Be(0);  // format 0
  w.U16Be(1);  // one track
  w.U16Be(song.ticksPerQuarter);
  w.Bytes("MTrk", 4);
  w.U32Be(uint32_t(track.size()));
  w.Bytes(track.data(), track.size());
  return out;
}
