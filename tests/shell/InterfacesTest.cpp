// The interface ids the game object and the player records answer, and the
// QueryInterface rules: a null out pointer fails, an unknown id clears it.
#include <gtest/gtest.h>

#include <cstring>

#include "client/match/SnookerGame.h"
#include "client/net/PlayerInfo.h"

namespace {

// The tests query SnookerGame and PlayerInfo through their interfaces and compare the pointers,
// reference counts and field values that come back. The two count differently: a successful query
// raises the game's count by one, while the player record's AddRef and Release both answer 0. This
// id belongs to neither and stands for a request that must be refused.
constexpr GUID kUnknown = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B3EB0B}");

TEST(SnookerGameInterfaces, AnswersItsFourIdsAndCountsReferences) {
  SnookerGame game;
  struct Case {
    const char* name;
    GUID id;
    void* expected;
  };
  // A base class can sit at its own address inside the object, so the cast to the interface comes
  // before the conversion to void*; a plain &game could be a different pointer.
  const Case cases[] = {
      {"IGameModule", IID_IGameModule, static_cast<IGameModule*>(&game)},
      {"IRoomEvents", IID_IRoomEvents, static_cast<IRoomEvents*>(&game)},
      {"IAdminMessages", IID_IAdminMessages, static_cast<IAdminMessages*>(&game)},
      {"IPlayerFace", IID_IPlayerFace, static_cast<IPlayerFace*>(&game)},
  };
  uint32_t refs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* out = nullptr;
    EXPECT_EQ(game.QueryInterface(c.id, &out), S_OK);
    EXPECT_EQ(out, c.expected);
    // The count starts at 0 and is not released between cases, so it reads 1, 2, 3, 4.
    EXPECT_EQ(game.RefCount(), ++refs);
  }
  // Starting from a non-null pointer shows that the failed query really clears it.
  void* out = &game;
  EXPECT_EQ(game.QueryInterface(kUnknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(game.QueryInterface(IID_IGameModule, nullptr), E_FAIL);
  // Neither failed query took a reference: the count is still 4, and the release below answers 3.
  EXPECT_EQ(game.RefCount(), refs);
  EXPECT_EQ(game.Release(), refs - 1);
}

TEST(SnookerGameInterfaces, AdminNotifyAnswersKindsOneAndTwo) {
  SnookerGame game;
  EXPECT_EQ(game.Notify(1, 0, "a.cvr"), 1);
  EXPECT_EQ(game.Notify(2, 0, "hello"), 1);
  EXPECT_EQ(game.Notify(3, 0, "x"), 0);
  EXPECT_EQ(game.Reserved17(), 0);
}

TEST(PlayerInfoInterface, ReadsTheRecord) {
  PlayerInfo p;
  std::strcpy(p.name, "bob");
  p.userId = 12;
  p.seat = 1;
  p.faceId = 234;
  p.state = PLAYER_READY;
  p.stats.values[STAT_SCORE] = 99;
  IPlayerInfo& i = p;

  void* out = nullptr;
  EXPECT_EQ(i.QueryInterface(IID_IPlayerInfo, &out), S_OK);
  EXPECT_EQ(out, &i);
  EXPECT_EQ(i.QueryInterface(IID_IGameModule, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(i.AddRef(), 0u);
  EXPECT_EQ(i.Release(), 0u);
  EXPECT_EQ(i.Reserved3(), 0);
  EXPECT_EQ(i.Reserved10(), 1);
  EXPECT_TRUE(i.IsSeated());
  EXPECT_EQ(i.GetSeat(), 1);
  EXPECT_EQ(i.GetFaceId(), 234);
  EXPECT_EQ(i.GetUserId(), 12);
  EXPECT_EQ(i.GetState(), PLAYER_READY);
  char name[32];
  i.GetName(name);
  EXPECT_STREQ(name, "bob");
  PlayerStats stats;
  i.GetStats(&stats);
  EXPECT_EQ(stats.values[STAT_SCORE], 99);
  // The interface refers to p itself, so the change shows at once. The seat number is still 1,
  // which proves that the state decides whether a player is seated.
  p.state = PLAYER_WATCHER;
  EXPECT_FALSE(i.IsSeated());
}

}  // namespace
