#pragma once
// The players at the table: who sits where, who watches, and which record is
// the own player. Owns every PlayerInfo; records are recycled, never freed
// while the directory lives, so a pointer the game holds stays valid memory.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "client/net/IPlayerDirectory.h"
#include "client/net/PlayerInfo.h"

class PlayerDirectory final : public IPlayerDirectory {
 public:
  static constexpr int kSeatSlots = 8;
  // More records than this at one table is a broken server; further ones are refused.
  static constexpr size_t kMaxRecords = 1024;

  explicit PlayerDirectory(int seatCount = 2);

  // The GBK nickname that identifies the own player.
  void SetOwnName(std::string_view name);

  // A blank record to fill, or null when the directory is full.
  PlayerInfo* NewRecord();
  // Lists a filled record from NewRecord: a watcher at the end of the watcher
  // list, anyone else in their seat. A seat not below the seat count refuses
  // the record (it returns to the free list) and gives false.
  bool Add(PlayerInfo* record);
  // Takes a listed record out of its seat or the watcher list and recycles it.
  void Remove(PlayerInfo* record);
  // Recycles every record; self is dropped and the own seat becomes -1.
  void Clear();

  // The listed record whose name is exactly name (cut as names are stored).
  PlayerInfo* FindByName(std::string_view name) const;
  PlayerInfo* FindByUserId(int userId) const;
  PlayerInfo* Seat(int seat) const;
  const std::vector<PlayerInfo*>& Watchers() const { return watchers_; }
  const std::vector<PlayerInfo*>& All() const { return all_; }
  int SeatCount() const { return seatCount_; }

  PlayerInfo* Self() const { return self_; }
  int OwnSeat() const { return ownSeat_; }
  int OwnUserId() const { return ownUserId_; }

  IPlayerInfo* GetSeatPlayer(int seat) override { return Seat(seat); }
  IPlayerInfo* FindPlayer(int userId) override { return FindByUserId(userId); }

 private:
  void Recycle(PlayerInfo* record);

  int seatCount_;
  char ownName_[PlayerInfo::kNameSize] = {};
  std::vector<std::unique_ptr<PlayerInfo>> storage_;
  std::vector<PlayerInfo*> free_;
  std::vector<PlayerInfo*> all_;  // listed records, in the order they were added
  PlayerInfo* seats_[kSeatSlots] = {};
  std::vector<PlayerInfo*> watchers_;
  PlayerInfo* self_ = nullptr;
  int ownSeat_ = -1;
  int ownUserId_ = 0;
};
