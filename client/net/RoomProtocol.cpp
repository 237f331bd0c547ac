#include "client/net/RoomProtocol.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "client/net/RoomMessages.h"
#include "client/net/ParseDecimal.h"
#include "platform/Gbk.h"

namespace {

// Fields of one player record in the player list and in 130/0.
enum RecordField {
  REC_NAME = 0,
  REC_USER_ID = 1,
  REC_STAT0 = 2,
  REC_SCORE = 3,
  REC_WATCHER = 4,
  REC_TOTAL = 5,
  REC_WINS = 8,
  REC_LOSSES = 9,
  REC_DRAWS = 10,
  REC_FACE = 12,
  REC_SEAT = 13,
  REC_READY = 14,
  REC_AWAY = 15,  // "1": listed for a kept seat, not connected
  REC_FIELDS = 16,
};

// Fields of the statistics update (108/6).
enum StatsField {
  UPD_NAME = 0,
  UPD_STAT0 = 1,
  UPD_SCORE = 2,
  UPD_TOTAL = 3,
  UPD_WINS = 6,
  UPD_LOSSES = 7,
  UPD_DRAWS = 8,
  UPD_FIELDS = 9,
};

// The receiver treats the text as if copied into a zeroed 2048-byte buffer:
// at most 2047 bytes, ending at the first zero byte.
constexpr size_t kTextBuffer = 2048;

std::string_view TextOf(const uint8_t* body, uint16_t length) {
  if (length <= 1) return {};
  std::string_view text(reinterpret_cast<const char*>(body + 1), std::min<size_t>(length - 1, kTextBuffer - 1));
  return text.substr(0, text.find('\0'));
}

int Escapes(int total, int wins, int losses, int draws) {
  long long escapes = (long long)total - wins - losses - draws;
  return int(std::clamp<long long>(escapes, INT_MIN, INT_MAX));
}

void SetStats(PlayerInfo& p, int stat0, int score, int total, int wins, int losses, int draws) {
  p.stats.values[STAT_FIRST] = stat0;
  p.stats.values[STAT_SCORE] = score;
  p.stats.values[STAT_WINS] = wins;
  p.stats.values[STAT_LOSSES] = losses;
  p.stats.values[STAT_DRAWS] = draws;
  p.stats.values[STAT_ESCAPES] = Escapes(total, wins, losses, draws);
}

// Fills a record from the 16 fields starting at f.
void FillRecord(PlayerInfo& p, const std::string* f) {
  GbkCopyCut(p.name, sizeof p.name, f[REC_NAME]);
  p.userId = ParseDecimal(f[REC_USER_ID]);
  SetStats(p, ParseDecimal(f[REC_STAT0]), ParseDecimal(f[REC_SCORE]), ParseDecimal(f[REC_TOTAL]),
           ParseDecimal(f[REC_WINS]), ParseDecimal(f[REC_LOSSES]), ParseDecimal(f[REC_DRAWS]));
  // The face number names a picture file, so keep it in 0..999 even when the
  // record carries a negative number.
  p.faceId = (ParseDecimal(f[REC_FACE]) % 1000 + 1000) % 1000;
  p.seat = uint16_t(ParseDecimal(f[REC_SEAT]));
  if (!f[REC_WATCHER].empty()) p.state = PLAYER_WATCHER;
  else if (f[REC_AWAY] == "1") p.state = PLAYER_AWAY;
  else p.state = f[REC_READY] == "1" ? PLAYER_READY : PLAYER_SEATED;
}

}  // namespace

RoomProtocol::RoomProtocol(PlayerDirectory& directory, IGameModule* game, IRoomEvents* events,
                           std::function<void(bool)> showWindow)
    : directory_(directory), game_(game), events_(events), showWindow_(std::move(showWindow)) {}

void RoomProtocol::Handle(uint8_t id, const uint8_t* body, uint16_t length) {
  if (length == 0) return;  // not even a sub-code
  const uint8_t subCode = body[0];
  const std::string_view text = TextOf(body, length);
  switch (id) {
    case ROOM_TABLE: OnTable(subCode, text); break;
    case ROOM_PLAYER: OnPlayer(subCode, text); break;
    case ROOM_LEAVE: OnLeave(subCode, text); break;
    case ROOM_READY: OnReady(subCode, text); break;
    case ROOM_MATCH: OnMatch(body, length); break;
    default: break;
  }
}

void RoomProtocol::OnTable(uint8_t subCode, std::string_view text) {
  switch (subCode) {
    case 1:
      if (game_) game_->SetMatchSession(0);
      ClearDirectory();
      break;
    case 2: PlayerList(text); break;
    case 3: break;
    case 0:
    case 4: PlayerJoined(text); break;
    case 5:
      if (showWindow_) showWindow_(!text.empty());
      break;
    default: OnPlayer(subCode, text); break;
  }
}

void RoomProtocol::OnPlayer(uint8_t subCode, std::string_view text) {
  switch (subCode) {
    case 0: SetStateByName(text, PLAYER_PLAYING); break;
    case 3: SetStateByName(text, PLAYER_OFFLINE); break;
    case 4: PlayerLeaves(text); break;
    case 6: StatisticsUpdate(text); break;
    default: OnReady(subCode, text); break;
  }
}

void RoomProtocol::OnLeave(uint8_t subCode, std::string_view text) {
  if (subCode == 0) PlayerLeaves(text);
  else OnReady(subCode, text);
}

void RoomProtocol::OnReady(uint8_t subCode, std::string_view text) {
  if (subCode == 1) {
    SetStateByName(text, PLAYER_READY);
  } else if (subCode == 3) {
    for (int seat = 0; seat < directory_.SeatCount(); ++seat) {
      PlayerInfo* p = directory_.Seat(seat);
      if (!p) continue;
      p->state = PLAYER_PLAYING;
      if (game_) game_->PlayerStateChanged(seat, PLAYER_PLAYING, p);
    }
  }
}

void RoomProtocol::OnMatch(const uint8_t* body, uint16_t length) {
  if (length >= 6) {
    if (game_) game_->OnTableSnapshot(body + 3, uint16_t(length - 3));
    return;
  }
  // The short form carries one ready flag per seat from byte 3 on; without an
  // own seat, or without that byte, there is nothing to ask.
  const int own = directory_.OwnSeat();
  if (own < 0 || 3 + own >= length) return;
  if (body[3 + own] == 0 && game_) game_->MatchReadyRequest();
}

void RoomProtocol::PlayerList(std::string_view text) {
  const std::vector<std::string> fields = SplitText(text, kFieldSeparator);
  directory_.Clear();
  for (size_t at = 0; at + REC_FIELDS <= fields.size(); at += REC_FIELDS) {
    PlayerInfo* p = directory_.NewRecord();
    if (!p) break;
    FillRecord(*p, &fields[at]);
    directory_.Add(p);
  }
  if (game_) {
    game_->TableJoined();
    game_->PlayersListed();
  }
  for (int seat = 0; seat < PlayerDirectory::kSeatSlots; ++seat)
    if (PlayerInfo* p = directory_.Seat(seat); p && events_) events_->PlayerEntered(seat, p);
}

void RoomProtocol::PlayerJoined(std::string_view text) {
  const std::vector<std::string> fields = SplitText(text, kFieldSeparator);
  if (fields.size() < REC_FIELDS) return;
  PlayerInfo* p = directory_.NewRecord();
  if (!p) return;
  FillRecord(*p, fields.data());
  if (directory_.Add(p) && events_) events_->PlayerEntered(p->seat, p);
}

void RoomProtocol::StatisticsUpdate(std::string_view text) {
  const std::vector<std::string> f = SplitText(text, kFieldSeparator);
  if (f.size() < UPD_FIELDS) return;
  PlayerInfo* p = directory_.FindByName(f[UPD_NAME]);
  if (!p) return;
  SetStats(*p, ParseDecimal(f[UPD_STAT0]), ParseDecimal(f[UPD_SCORE]), ParseDecimal(f[UPD_TOTAL]),
           ParseDecimal(f[UPD_WINS]), ParseDecimal(f[UPD_LOSSES]), ParseDecimal(f[UPD_DRAWS]));
  if (game_) game_->PlayerStateChanged(p->seat, p->state, p);
}

void RoomProtocol::PlayerLeaves(std::string_view name) {
  PlayerInfo* p = directory_.FindByName(name);
  if (!p) return;
  if (p == directory_.Self() || (directory_.Self() && p->userId == directory_.OwnUserId())) {
    ClearDirectory();
    return;
  }
  const int seat = p->seat;
  directory_.Remove(p);
  // The record is back on the free list but keeps its contents until reused,
  // so the game still reads the leaving player's name and seat.
  if (events_) events_->PlayerLeft(seat, p);
}

void RoomProtocol::SetStateByName(std::string_view name, int state) {
  PlayerInfo* p = directory_.FindByName(name);
  if (!p) return;
  // A watcher has no seat: ready or playing would make it look seated (and
  // mark the seat of whoever sits there). Its going offline is still told.
  if (p->state == PLAYER_WATCHER) {
    if (state == PLAYER_OFFLINE && events_) events_->PlayerOffline(p->seat, p);
    return;
  }
  p->state = state;
  if (state == PLAYER_OFFLINE && events_) events_->PlayerOffline(p->seat, p);
  if (game_) game_->PlayerStateChanged(p->seat, state, p);
}

void RoomProtocol::ClearDirectory() {
  directory_.Clear();
  if (game_) game_->ClearTable();
}
