// Room messages (ids 96..253) as the shell handles them: the input is a run of
// messages, each an id byte, a two-byte little-endian body length and the body.
// After every message the player directory must still hold together, and every
// player handed to the game must be a whole record in a seat that exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/net/PlayerDirectory.h"
#include "client/net/RoomMessages.h"
#include "client/net/RoomProtocol.h"
#include "client/net/TableSnapshot.h"

namespace {

// abort() is used instead of assert, so the check stays in builds that define NDEBUG.
void Check(bool ok) {
  if (!ok) std::abort();
}

// The buffer is filled with 0x55 first, so a zero found in it was written by GetName. It is one
// byte longer than the span searched: a name whose terminator lands only in that last byte fails.
void CheckPlayer(int seat, IPlayerInfo* player) {
  Check(player != nullptr);
  Check(seat >= 0 && seat < PlayerDirectory::kSeatSlots);
  char name[PlayerInfo::kNameSize + 1];
  std::memset(name, 0x55, sizeof name);
  player->GetName(name);
  Check(std::memchr(name, 0, PlayerInfo::kNameSize) != nullptr);
  Check(player->GetFaceId() >= 0 && player->GetFaceId() <= 999);
  const int state = player->GetState();
  Check(state >= PLAYER_SEATED && state <= PLAYER_OFFLINE);
}

// One object serves as both the game and the room event receiver. It lives on the fuzzer's stack,
// so AddRef and Release count nothing and never free it.
struct CheckingGame final : IGameModule, IRoomEvents {
  HRESULT QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  HRESULT SetSite(IGameSite*) override { return S_OK; }
  HRESULT TableJoined() override { return S_OK; }
  HRESULT PlayersListed() override { return S_OK; }
  HRESULT MatchStarted() override { return S_OK; }
  HRESULT MatchEnded() override { return S_OK; }
  HRESULT OnTableSnapshot(const uint8_t* body, uint16_t length) override {
    TableSnapshot s;
    if (DecodeTableSnapshot(body, length, s)) Check(s.ballCount >= 0 && s.ballCount <= SNAPSHOT_MAX_BALLS);
    return S_OK;
  }
  HRESULT ShowServerError(const char*) override { return S_OK; }
  HRESULT PlayerStateChanged(int seat, int state, IPlayerInfo* player) override {
    CheckPlayer(seat, player);
    // The state argument has to match the record at the moment of the call, so the record must be
    // updated before the game is told.
    Check(state == player->GetState());
    return S_OK;
  }
  HRESULT OnGameMessage(int, const uint8_t*, uint16_t) override { return S_OK; }
  int CanExit() override { return 0; }
  HRESULT ResetTable() override { return S_OK; }
  HRESULT ClearTable() override { return S_OK; }
  HRESULT MatchReadyRequest() override { return S_OK; }
  HRESULT SetMatchSession(int) override { return S_OK; }
  int Reserved17() override { return 0; }
  HRESULT PlayerEntered(int seat, IPlayerInfo* p) override {
    CheckPlayer(seat, p);
    return S_OK;
  }
  HRESULT PlayerLeft(int seat, IPlayerInfo* p) override {
    CheckPlayer(seat, p);
    return S_OK;
  }
  HRESULT PlayerOffline(int seat, IPlayerInfo* p) override {
    CheckPlayer(seat, p);
    return S_OK;
  }
  HRESULT PlayerBack(int seat, IPlayerInfo* p) override {
    CheckPlayer(seat, p);
    return S_OK;
  }
};

void CheckDirectory(const PlayerDirectory& d) {
  Check(d.All().size() <= PlayerDirectory::kMaxRecords);
  for (int s = 0; s < d.SeatCount(); ++s)
    if (PlayerInfo* p = d.Seat(s)) Check(p->seat == s && p->state != PLAYER_WATCHER);
  for (PlayerInfo* w : d.Watchers()) Check(w->state == PLAYER_WATCHER);
  Check(d.OwnSeat() >= -1 && d.OwnSeat() < d.SeatCount());
  // Self is compared by address with the full list, so a pointer to a record that is no longer
  // listed fails. Having no own record is accepted.
  if (PlayerInfo* self = d.Self()) {
    bool listed = false;
    for (PlayerInfo* p : d.All()) listed = listed || p == self;
    Check(listed);
  }
}

// Most messages go to the ids the client knows; a few to any id.
uint8_t PickId(uint8_t b) {
  // Below 0xF0 the remainder picks the entry, so 7 gives 7 % 5 = 2, ROOM_LEAVE; 0xF0 to 0xFF pass
  // through unchanged. sizeof counts the entries only because each is one byte.
  static const uint8_t known[] = {ROOM_PLAYER, ROOM_MATCH, ROOM_LEAVE, ROOM_READY, ROOM_TABLE};
  return b < 0xF0 ? known[b % sizeof known] : uint8_t(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckingGame game;
  PlayerDirectory directory;
  directory.SetOwnName("me");
  RoomProtocol room(directory, &game, &game, [](bool) {});
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t id = PickId(data[at]);
    size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
    at += 3;
    // A length beyond the input is cut to what is left, so a mutated length still delivers a
    // message. The subtraction cannot wrap: the loop condition keeps at no greater than size.
    if (length > size - at) length = size - at;
    if (length > 2046) length = 2046;
    room.Handle(id, data + at, uint16_t(length));
    // at moves by the shortened length, so whatever lies beyond the cap is read as the next
    // message's header.
    at += length;
    CheckDirectory(directory);
  }
  return 0;
}
