/*
 * Plays whole frames in a loop of plan, simulate and rule, where each ruling supplies the state
 * and layout for the next plan. Points gather in a running visit that is booked as a break once
 * the striker changes or the frame ends. The counters pile up per seat over all frames, and
 * averages and rates are worked out only when they are asked for or printed.
 */
#include "tools/bot/League.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "client/net/GamePhase.h"
#include "server/Referee.h"
#include "tools/bot/BotSkill.h"
#include "tools/bot/ShotPlanner.h"
#include "tools/bot/ShotSimulation.h"

namespace {
// The processor time of the whole process, every planning thread included:
// thinking is measured as the work one core does, whatever else the machine
// runs meanwhile.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

double LeaguePlayerStats::MeanThink() const {
  if (thinkSeconds.empty()) return 0.0;
  double sum = 0;
  for (const double t : thinkSeconds) sum += t;
  return sum / double(thinkSeconds.size());
}

double LeaguePlayerStats::ThinkPercentile(double p) const {
  if (thinkSeconds.empty()) return 0.0;
  std::vector<double> sorted = thinkSeconds;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: with 150 times and p 0.99, 148.5 rounds up to 149, so the value at index 148 of
  // the sorted copy is returned.
  const size_t at = size_t(std::ceil(p * double(sorted.size()))) - 1;
  return sorted[std::min(at, sorted.size() - 1)];
}

namespace {

void CloseVisit(LeaguePlayerStats& s, int points) {
  // Scoreless visits are left out, so MeanBreak() averages scoring visits only.
  if (points <= 0) return;
  s.breaks += 1;
  s.breakPoints += points;
  s.highestBreak = std::max(s.highestBreak, points);
  // Exactly 50 does not count here, while a break of 100 counts both here and as a century.
  if (points > 50) s.breaksOver50 += 1;
  if (points >= 100) s.centuries += 1;
}

}  // namespace

LeagueResult PlayLeague(const LeagueOptions& options) {
  LeagueResult result;
  std::mt19937 lots(options.seed);
  // The referee's random choices come from the seeded generator, one bit giving 0 or 1, so they
  // repeat with the seed.
  const Referee referee([&lots] { return uint8_t(lots() & 1u); });
  for (int seat = 0; seat < 2; ++seat) result.players[seat].skill = options.skill[seat];
  for (int frame = 0; frame < options.frames; ++frame) {
    // Each frame's players start from seeds of their own, so a frame plays
    // the same whatever came before it.
    ShotPlanner players[2] = {
        ShotPlanner(options.skill[0], options.seed * 7919u + uint32_t(frame) * 2u, 0, options.threads),
        ShotPlanner(options.skill[1], options.seed * 7919u + uint32_t(frame) * 2u + 1u, 0, options.threads)};
    ShotRuling r = referee.StartFrame(uint8_t(frame % 2));
    int visitSeat = r.state.striker;
    int visitPoints = 0;
    int shots = 0;
    while (r.phase != PHASE_GAME_OVER && shots < options.maxShotsPerFrame) {
      const int me = r.state.striker;
      LeaguePlayerStats& stats = result.players[me];
      // The old visit must be booked before this shot's points are added, or they would go to the
      // wrong seat's break.
      if (me != visitSeat) {
        CloseVisit(result.players[visitSeat], visitPoints);
        visitSeat = me;
        visitPoints = 0;
      }
      const bool inHand = r.phase == PHASE_BALL_IN_HAND;
      const double started = ProcessCpuSeconds();
      const PlannedShot plan = players[me].Plan(r.state, r.layout, inHand);
      // Only the planning is timed; the simulation and ruling below stay outside the measurement.
      stats.thinkSeconds.push_back(ProcessCpuSeconds() - started);
      TableLayout before = r.layout;
      // The planner chose its shot from this cue ball position, so the simulation and the referee
      // must both start from it.
      if (inHand) before[0] = BallPlacement{plan.cuePlace.x, plan.cuePlace.y, 1};
      const SimulatedShot sim = SimulateShot(before, plan.shot);
      const ShotRuling next = referee.RuleShot(r.state, before, sim.after, sim.outcome);
      ++shots;
      stats.shots += 1;
      const bool foul = next.fouls != FOUL_NONE;
      const bool scored = next.points > 0 && !foul;
      if (foul) stats.fouls += 1;
      // A missed pot that hands the table over is not a safety. A ball potted by a shot not meant
      // as a pot adds to the break but not to the pot counts.
      if (plan.pot) {
        stats.potsTried += 1;
        if (scored) stats.potsMade += 1;
      } else if (!foul && next.state.striker != me && next.phase != PHASE_GAME_OVER) {
        stats.safeties += 1;
        // The ease is exactly 0.0 when no pot line was found for the next striker's target.
        if (ShotPlanner::BestPotEase(next.layout, next.state.target, next.state.freeBall) == 0.0) {
          stats.safetiesNoPot += 1;
        }
      }
      if (scored) visitPoints += next.points;
      r = next;
    }
    // The last visit has no change of striker after it, so it is booked here, for finished and
    // stopped frames alike.
    CloseVisit(result.players[visitSeat], visitPoints);
    result.frames += 1;
    int winner;
    if (r.phase == PHASE_GAME_OVER) {
      winner = r.winner;
    } else {
      result.unfinished += 1;
      // Level scores in a stopped frame give the win to seat 0.
      winner = r.state.scores[0] >= r.state.scores[1] ? 0 : 1;
    }
    result.players[winner].framesWon += 1;
  }
  return result;
}

std::string FormatLeague(const LeagueResult& result) {
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "%d frames (%d stopped at the shot bound)\n", result.frames, result.unfinished);
  out += line;
  out += "player level       won  mean brk  high  >50  100+  pots made/tried     safe no-pot  fouls/frame  cpu think mean   p99\n";
  for (int seat = 0; seat < 2; ++seat) {
    const LeaguePlayerStats& s = result.players[seat];
    // The rates show 0 when nothing was tried, which avoids dividing by zero.
    const double potRate = s.potsTried == 0 ? 0.0 : 100.0 * s.potsMade / s.potsTried;
    const double safeRate = s.safeties == 0 ? 0.0 : 100.0 * s.safetiesNoPot / s.safeties;
    const double foulsPerFrame = result.frames == 0 ? 0.0 : double(s.fouls) / result.frames;
    std::snprintf(line, sizeof line,
                  "%-6c %2d %-8s %4d  %8.1f  %4d  %3d  %4d  %5.1f%% %5d/%-5d  %5.1f%%    %9.2f  %12.3fs %6.3fs\n",
                  seat == 0 ? 'A' : 'B', s.skill, bot::SkillNameOf(s.skill), s.framesWon, s.MeanBreak(),
                  s.highestBreak, s.breaksOver50, s.centuries, potRate, s.potsMade, s.potsTried, safeRate,
                  foulsPerFrame, s.MeanThink(), s.ThinkPercentile(0.99));
    out += line;
  }
  return out;
}
