#pragma once
// The computer player's levels, 0..10: how far a chosen shot strays (aim and
// power, as a player's hand would) and how hard the player thinks (how many
// times each promising shot is tried with such errors before one is chosen).
// The names group the numbers for a start panel. Header only, so that the
// client can offer the levels without linking the bot.
#include <cstdint>

namespace bot {

constexpr int kMinSkill = 0;
constexpr int kMaxSkill = 10;

struct SkillLevel {
  double aimSigmaDegrees;  // standard deviation of the aim error
  double powerSigma;       // standard deviation of the power error, as a share of the power
  int candidatesSampled;   // best first-pass shots that are tried again under error
  int samplesPerCandidate; // how many times each of those is played with sampled errors
  int firstPass;           // shots tried as meant before the best are tried under error
};

// Every step below the top adds 0.07 degrees of aim error and 1.5 % of power
// error; the thinking grows with the level.
constexpr SkillLevel LevelOf(int skill) {
  const int s = skill < kMinSkill ? kMinSkill : (skill > kMaxSkill ? kMaxSkill : skill);
  const double missing = double(kMaxSkill - s);
  const int candidates = s <= 2 ? 0 : (s <= 5 ? 3 : (s <= 8 ? 5 : 6));
  const int samples = s <= 2 ? 0 : (s <= 5 ? 4 : (s <= 8 ? 8 : 12));
  // The top levels try every pace and spin of the best pots for position.
  const int firstPass = s <= 2 ? 24 : (s <= 8 ? 48 : 240);
  return {missing * 0.07, missing * 0.015, candidates, samples, firstPass};
}

// The named ranges of levels, lowest first, in UTF-8.
struct SkillName {
  const char* name;
  int lowest;
  int highest;
  int offered;  // the level a panel picks for the name
};

inline constexpr SkillName kSkillNames[] = {
    {"入门", 0, 2, 1},
    {"业余", 3, 5, 4},
    {"高手", 6, 8, 7},
    {"大师", 9, 10, 10},
};

// The name of a level's range ("" outside 0..10).
constexpr const char* SkillNameOf(int skill) {
  for (const SkillName& n : kSkillNames) {
    if (skill >= n.lowest && skill <= n.highest) return n.name;
  }
  return "";
}

}  // namespace bot
