#pragma once
// Lists the own player in the shell's player directory, as a table's first
// list does: the game then counts as sitting at a table, where chat can
// reach someone.
#include <gtest/gtest.h>

#include "client/net/PlayerDirectory.h"
#include "platform/Gbk.h"

inline void ListOwnPlayer(PlayerDirectory& directory, const char* utf8Name, int userId = 7) {
  const std::string name = Utf8ToGbk(utf8Name);
  directory.SetOwnName(name);
  PlayerInfo* self = directory.NewRecord();
  ASSERT_NE(self, nullptr);
  GbkCopyCut(self->name, name);
  self->userId = userId;
  ASSERT_TRUE(directory.Add(self));
  ASSERT_EQ(directory.Self(), self);
}
