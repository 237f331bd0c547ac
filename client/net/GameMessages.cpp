/*
 * Translates the small game messages between structs and bytes. Decoders check the pointer and the
 * size before reading; the larger records are delegated to their own read and write functions.
 * Text bodies share one decoder that stops at the first NUL, and the time-out notice can also be
 * turned into a sentence for the player.
 */
#include "client/net/GameMessages.h"

#include <cstdio>
#include <cstring>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Gbk.h"

std::vector<uint8_t> EncodeReadyAgain(uint8_t seat) { return {seat}; }

bool DecodeReadyAgain(const uint8_t* body, size_t size, uint8_t& seat) {
  if (!body || size < 1) return false;
  seat = body[0];
  return true;
}

std::vector<uint8_t> EncodeTablePoint(const TablePoint& point) {
  std::vector<uint8_t> body;
  ByteWriter w(body);
  w.I32(point.x);
  w.I32(point.y);
  return body;
}

bool DecodeTablePoint(const uint8_t* body, size_t size, TablePoint& out) {
  if (!body || size < POINT_MESSAGE_SIZE) return false;
  ByteReader r(body, size);
  out.x = r.I32();
  out.y = r.I32();
  return true;
}

std::vector<uint8_t> EncodeShot(const ShotParams& shot) {
  std::vector<uint8_t> body;
  ByteWriter w(body);
  WriteShotParams(w, shot);
  return body;
}

bool DecodeShot(const uint8_t* body, size_t size, ShotParams& out) {
  if (!body || size < ShotParams::kSize) return false;
  ByteReader r(body, size);
  out = ReadShotParams(r);
  return r.Ok();
}

// Placements come first and the outcome last, with no count in front, so DecodeShotReport must
// read in this same order.
std::vector<uint8_t> EncodeShotReport(const ShotReport& report) {
  std::vector<uint8_t> body;
  ByteWriter w(body);
  for (const BallPlacement& p : report.placements) WriteBallPlacement(w, p);
  WriteShotOutcome(w, report.outcome);
  return body;
}

bool DecodeShotReport(const uint8_t* body, size_t size, ShotReport& out) {
  if (!body || size < SHOT_REPORT_SIZE) return false;
  ByteReader r(body, size);
  // Filled locally and copied only after the reader reports success, so a failed read leaves out
  // as it was.
  ShotReport report;
  for (BallPlacement& p : report.placements) p = ReadBallPlacement(r);
  report.outcome = ReadShotOutcome(r);
  if (!r.Ok()) return false;
  out = report;
  return true;
}

std::vector<uint8_t> EncodeTimeoutNotice(const TimeoutNotice& notice) {
  // The casts keep the bit pattern: -1 travels as 255 and DecodeTimeoutNotice turns it back into
  // -1.
  return {uint8_t(notice.count), uint8_t(notice.limit)};
}

bool DecodeTimeoutNotice(const uint8_t* body, size_t size, TimeoutNotice& out) {
  if (!body || size < TIMEOUT_NOTICE_SIZE) return false;
  out.count = int8_t(body[0]);
  out.limit = int8_t(body[1]);
  return true;
}

std::string DecodeZeroTerminatedText(const uint8_t* body, size_t size) {
  if (!body) return {};
  const void* nul = std::memchr(body, 0, size);
  // Without a NUL the whole body is the text; the bytes A, B, 0, C give a length of 2.
  const size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - body) : size;
  return std::string(reinterpret_cast<const char*>(body), length);
}

std::string DecodeSystemText(const uint8_t* body, size_t size) { return DecodeZeroTerminatedText(body, size); }

std::vector<uint8_t> EncodeText(std::string_view gbkText) {
  std::vector<uint8_t> body(gbkText.begin(), gbkText.end());
  // The terminator counts towards the body length, so an empty text still makes a body of one
  // byte.
  body.push_back(0);
  return body;
}

std::string TimeoutWarningText(const TimeoutNotice& notice) {
  char text[128];
  std::snprintf(text, sizeof text, "你已经超时%d次了，本局游戏最多只允许超时%d次!", int(notice.count),
                int(notice.limit));
  // Formatted as UTF-8 first, since the literal is UTF-8, and converted once the numbers are in.
  return Utf8ToGbk(text);
}
