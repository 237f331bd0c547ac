/*
 * Keeps the table's player records in step across a seat array, a watcher list and a list of all.
 * A record comes from NewRecord, is filled by the caller and becomes visible through Add; Remove
 * and Clear unlist it and put it on the free list for reuse. SetOwnName has to come before Add for
 * the own player to be recognised.
 */
#include "client/net/PlayerDirectory.h"

#include <algorithm>
#include <cstring>

#include "client/net/ParseDecimal.h"
#include "platform/Gbk.h"

// The clamp keeps every index below seatCount_ inside the seats_ array.
PlayerDirectory::PlayerDirectory(int seatCount) : seatCount_(std::clamp(seatCount, 0, kSeatSlots)) {}

void PlayerDirectory::SetOwnName(std::string_view name) { GbkCopyCut(ownName_, sizeof ownName_, name); }

PlayerInfo* PlayerDirectory::NewRecord() {
  if (!free_.empty()) {
    PlayerInfo* record = free_.back();
    free_.pop_back();
    record->Reset();
    return record;
  }
  if (storage_.size() >= kMaxRecords) return nullptr;
  storage_.push_back(std::make_unique<PlayerInfo>());
  return storage_.back().get();
}

bool PlayerDirectory::Add(PlayerInfo* record) {
  // Watchers pass this check too. A seat parsed as -1 is stored as 65535 and refused here.
  if (record->seat >= seatCount_) {
    Recycle(record);
    return false;
  }
  if (record->state == PLAYER_WATCHER) {
    watchers_.push_back(record);
  } else {
    // A second record for an occupied seat replaces the first, which would
    // otherwise linger unreachable but still found by name.
    if (PlayerInfo* previous = seats_[record->seat]) Remove(previous);
    seats_[record->seat] = record;
  }
  all_.push_back(record);
  if (ownName_[0] != '\0' && std::strcmp(record->name, ownName_) == 0) {
    self_ = record;
    ownSeat_ = record->seat;
    ownUserId_ = record->userId;
  }
  return true;
}

void PlayerDirectory::Remove(PlayerInfo* record) {
  auto listed = std::find(all_.begin(), all_.end(), record);
  // An unlisted record is ignored, so a second Remove cannot put it on the free list twice.
  if (listed == all_.end()) return;
  all_.erase(listed);
  for (PlayerInfo*& seat : seats_)
    if (seat == record) seat = nullptr;
  watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), record), watchers_.end());
  if (record == self_) {
    self_ = nullptr;
    ownSeat_ = -1;
  }
  // Contents survive until NewRecord resets them; ownUserId_ is kept as well.
  Recycle(record);
}

void PlayerDirectory::Clear() {
  for (PlayerInfo* record : all_) Recycle(record);
  all_.clear();
  watchers_.clear();
  for (PlayerInfo*& seat : seats_) seat = nullptr;
  self_ = nullptr;
  ownSeat_ = -1;
}

PlayerInfo* PlayerDirectory::FindByName(std::string_view name) const {
  char key[PlayerInfo::kNameSize];
  // Cut to the stored size, so an overlong name still matches its record.
  GbkCopyCut(key, sizeof key, name);
  if (key[0] == '\0') return nullptr;
  for (PlayerInfo* record : all_)
    if (std::strcmp(record->name, key) == 0) return record;
  return nullptr;
}

PlayerInfo* PlayerDirectory::FindByUserId(int userId) const {
  for (PlayerInfo* record : all_)
    if (record->userId == userId) return record;
  return nullptr;
}

PlayerInfo* PlayerDirectory::Seat(int seat) const {
  if (seat < 0 || seat >= seatCount_) return nullptr;
  return seats_[seat];
}

void PlayerDirectory::Recycle(PlayerInfo* record) { free_.push_back(record); }
