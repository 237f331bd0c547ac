// Load on the game server: N tables (two connections each, from this one
// process) played at a player's pace against the real cuevora-server program
// on 127.0.0.1. Each striker sends an aim point every 500 ms and shoots about
// every 15 s; both seats report every shot, so the server re-simulates every
// one. Prints the server's CPU per table, its memory per table over the run,
// the relay latency of aim points (p50, p99) and the shots re-simulated per
// second, with the share of the server's CPU the physics takes.
//
// CUEVORA_LOAD_TABLES (2000), CUEVORA_LOAD_SECONDS (600), CUEVORA_LOAD_PORT
// (24000) set the run. Needs a descriptor limit above 2 x tables.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "client/net/FrameReceiver.h"
#include "client/net/GameMessageId.h"
#include "client/net/GameMessages.h"
#include "client/net/INetSink.h"
#include "client/net/RoomMessages.h"
#include "client/net/TableSnapshot.h"
#include "platform/ByteWriter.h"
#include "platform/Gbk.h"
#include "server/ShotSimulator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct ProcessStats {
  double cpuSeconds = 0;
  double rssKiB = 0;
};

ProcessStats ReadStats(pid_t pid) {
  ProcessStats s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(line.substr(close + 2));
    std::string f;
    std::vector<std::string> v;
    while (fields >> f) v.push_back(f);
    if (v.size() > 13) s.cpuSeconds = (std::stod(v[11]) + std::stod(v[12])) / double(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) s.rssKiB = std::stod(line.substr(6));
  return s;
}

struct Totals {
  std::vector<double> latencyUs;
  uint64_t shots = 0;
  uint64_t frames = 0;
  uint64_t errors = 0;
  double physicsSeconds = 0;  // the same shots, simulated here for the reports
  double busySeconds = 0;     // wall time this process's network thread spent on them
  Clock::time_point lastBusyEnd;
  // Relays whose round trip saw none of this process's own simulation: what
  // the server alone costs.
  std::vector<double> cleanLatencyUs;
  bool measuring = false;
};

class LoadTable;

class Side final : public INetSink {
 public:
  Side(asio::io_context& io, LoadTable& table, int index) : socket(io), table_(table), index_(index) {}
  void OnConnect(int, const char*) override {}
  void OnClose(uint8_t) override {}
  bool OnPacket(int id, const uint8_t* body, uint16_t length) override;

  void Send(uint8_t id, const std::vector<uint8_t>& body) {
    auto frame = std::make_shared<std::vector<uint8_t>>();
    ByteWriter w(*frame);
    w.U32Be(uint32_t(5 + body.size()));
    w.U8(id);
    w.Bytes(body.data(), body.size());
    out_.push_back(frame);
    if (out_.size() == 1) Write();
  }
  void Write() {
    auto frame = out_.front();
    asio::async_write(socket, asio::buffer(*frame), [this, frame](asio::error_code ec, size_t) {
      if (ec) return;
      out_.pop_front();
      if (!out_.empty()) Write();
    });
  }
  void Read() {
    socket.async_read_some(asio::buffer(receiver.FreeSpace(), receiver.FreeSize()),
                           [this](asio::error_code ec, size_t n) {
                             if (ec) return;
                             if (receiver.Deliver(n, *this) != FrameReceiver::FRAMES_OK) return;
                             Read();
                           });
  }

  asio::ip::tcp::socket socket;
  FrameReceiver receiver;
  std::string name;
  int seat = -1;

 private:
  LoadTable& table_;
  int index_;
  std::deque<std::shared_ptr<std::vector<uint8_t>>> out_;
};

class LoadTable {
 public:
  LoadTable(asio::io_context& io, int index, Totals& totals, uint32_t seed)
      : io_(io), index_(index), totals_(totals), aimTimer_(io), rng_(seed) {
    for (int i = 0; i < 2; ++i) {
      sides_[i] = std::make_unique<Side>(io, *this, i);
      std::string& name = sides_[i]->name;  // appended piece by piece: GCC 12 misjudges a chain of +
      name = "t";
      name += std::to_string(index);
      name += i ? 'b' : 'a';
    }
  }

  void Connect(uint16_t port) {
    const asio::ip::tcp::endpoint to(asio::ip::make_address("127.0.0.1"), port);
    for (auto& s : sides_) {
      Side* side = s.get();
      side->socket.async_connect(to, [this, side](asio::error_code ec) {
        if (ec) {
          ++totals_.errors;
          return;
        }
        side->socket.set_option(asio::ip::tcp::no_delay(true));
        const std::vector<uint8_t> greeting = BuildGreeting();
        side->Send(greeting[0], std::vector<uint8_t>(greeting.begin() + 1, greeting.end()));
        const std::vector<uint8_t> ready = BuildReady(side->name);
        side->Send(ready[0], std::vector<uint8_t>(ready.begin() + 1, ready.end()));
        side->Read();
      });
    }
  }

  bool Started() const { return started_; }

  void OnFrame(int from, int id, const uint8_t* body, uint16_t length) {
    Side& side = *sides_[from];
    if (id == ROOM_TABLE && length > 1 && body[0] == 2) {
      // The list after a frame (or the first one): find the own seat, ready again.
      const std::vector<std::string> fields =
          SplitText(std::string_view(reinterpret_cast<const char*>(body + 1), length - 1), '`');
      for (size_t i = 0; i + 13 < fields.size(); i += 16)
        if (fields[i] == side.name) side.seat = std::atoi(fields[i + 13].c_str());
      if (afterFrame_[from]) {
        afterFrame_[from] = false;
        const std::vector<uint8_t> ready = BuildReady(side.name);
        side.Send(ready[0], std::vector<uint8_t>(ready.begin() + 1, ready.end()));
      }
      return;
    }
    if (id == MSG_MATCH_END) {
      afterFrame_[from] = true;
      if (from == 0) ++totals_.frames;
      return;
    }
    if (id == MSG_AIM_MOVE && length >= 8 && from != striker_) {
      TablePoint p;
      DecodeTablePoint(body, length, p);
      if (p.x == aimX_ && totals_.measuring) {
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - aimSent_).count();
        totals_.latencyUs.push_back(us);
        if (totals_.lastBusyEnd < aimSent_) totals_.cleanLatencyUs.push_back(us);
      }
      return;
    }
    if (id == MSG_SERVER_ERROR || id == MSG_FORCE_EXIT) {
      ++totals_.errors;
      return;
    }
    if (id != MSG_TABLE_SNAPSHOT || from != 0) return;
    // Table-wide state from seat side 0's copy; the striker acts on it.
    TableSnapshot s;
    if (!DecodeTableSnapshot(body, length, s)) return;
    if (s.phase < PHASE_BALL_IN_HAND || s.phase > PHASE_AIMING) {
      if (s.phase == PHASE_GAME_OVER) aimTimer_.cancel();
      return;
    }
    started_ = true;
    last_ = s;
    striker_ = -1;
    for (int i = 0; i < 2; ++i)
      if (sides_[i]->seat == s.striker) striker_ = i;
    if (striker_ < 0) return;
    Side& st = *sides_[striker_];
    if (s.phase == PHASE_BALL_IN_HAND)
      st.Send(MSG_CUEBALL_PLACED, EncodeTablePoint({s.placements[0].x, s.placements[0].y}));
    // Aim for a while, then shoot: about 15 s a shot.
    shotAt_ = Clock::now() + std::chrono::milliseconds(10000 + rng_() % 10000);
    Aim();
  }

 private:
  void Aim() {
    aimTimer_.expires_after(std::chrono::milliseconds(500));
    aimTimer_.async_wait([this](asio::error_code ec) {
      if (ec || striker_ < 0) return;
      if (Clock::now() >= shotAt_) return Shoot();
      aimX_ = int32_t(rng_() % 744);
      aimSent_ = Clock::now();
      sides_[striker_]->Send(MSG_AIM_MOVE, EncodeTablePoint({aimX_, int32_t(rng_() % 384)}));
      Aim();
    });
  }

  void Shoot() {
    // At a random object ball still on the table.
    std::vector<int> on;
    for (int i = 1; i < 22; ++i)
      if (last_.placements[i].onTable) on.push_back(i);
    if (on.empty()) return;
    const BallPlacement& target = last_.placements[on[rng_() % on.size()]];
    const ShotParams shot{target.x, target.y, 0, int32_t(rng_() % 9) - 4, 30 + int32_t(rng_() % 60), 0};
    const int striker = striker_;
    striker_ = -1;
    sides_[striker]->Send(MSG_SHOT, EncodeShot(shot));
    BallPlacement from[22];
    std::copy(std::begin(last_.placements), std::end(last_.placements), from);
    // CPU time, not wall time: on a busy machine this process is descheduled
    // in the middle of a shot, and the server's cost is what is estimated.
    const double t0 = ThreadCpuSeconds();
    const auto wall0 = Clock::now();
    const ShotSimulation sim = SimulateShot(from, SanitizeShot(shot));
    totals_.lastBusyEnd = Clock::now();
    if (totals_.measuring) {
      totals_.physicsSeconds += ThreadCpuSeconds() - t0;
      totals_.busySeconds += std::chrono::duration<double>(totals_.lastBusyEnd - wall0).count();
      ++totals_.shots;
    }
    ShotReport report;
    std::copy(std::begin(sim.after), std::end(sim.after), report.placements);
    report.outcome = sim.outcome;
    const std::vector<uint8_t> body = EncodeShotReport(report);
    for (auto& side : sides_) side->Send(MSG_SHOT_REPORT, body);
  }

  asio::io_context& io_;
  int index_;
  Totals& totals_;
  std::unique_ptr<Side> sides_[2];
  asio::steady_timer aimTimer_;
  std::minstd_rand rng_;
  TableSnapshot last_;
  int striker_ = -1;
  bool started_ = false;
  bool afterFrame_[2] = {false, false};
  Clock::time_point shotAt_;
  Clock::time_point aimSent_;
  int32_t aimX_ = -1;
};

bool Side::OnPacket(int id, const uint8_t* body, uint16_t length) {
  table_.OnFrame(index_, id, body, length);
  return true;
}

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
  std::nth_element(v.begin(), v.begin() + long(k), v.end());
  return v[k];
}

void ServerLoad(benchmark::State& state) {
  const int tables = EnvInt("CUEVORA_LOAD_TABLES", 2000);
  const int seconds = EnvInt("CUEVORA_LOAD_SECONDS", 600);
  const int port = EnvInt("CUEVORA_LOAD_PORT", 24000);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < rlim_t(2 * tables + 64)) {
    state.SkipWithError("descriptor limit below two per table");
    return;
  }

  const std::string exe =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "cuevora-server").string();
  const std::string portText = std::to_string(port);
  const std::string tablesText = std::to_string(tables);
  std::vector<const char*> argv = {exe.c_str(), "--bind", "127.0.0.1", "--port", portText.c_str(),
                                   "--tables", tablesText.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/tmp/cuevora-load-server.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t server = -1;
  if (posix_spawn(&server, exe.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0) {
    state.SkipWithError("cannot start cuevora-server");
    return;
  }
  posix_spawn_file_actions_destroy(&actions);

  for (auto _ : state) {
    asio::io_context io(1);
    Totals totals;
    std::vector<std::unique_ptr<LoadTable>> load;
    // Wait for the server to listen, then connect every table.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int t = 0; t < tables; ++t) {
      load.push_back(std::make_unique<LoadTable>(io, t, totals, uint32_t(t * 7919 + 1)));
      load.back()->Connect(uint16_t(port + t));
    }
    const auto runUntil = [&](Clock::time_point until) {
      while (Clock::now() < until) io.run_for(std::chrono::milliseconds(100));
    };
    // Every frame under way before measuring.
    const auto rampEnd = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < rampEnd) {
      runUntil(Clock::now() + std::chrono::seconds(1));
      if (std::all_of(load.begin(), load.end(), [](auto& t) { return t->Started(); })) break;
    }
    size_t started = 0;
    for (auto& t : load) started += t->Started();

    totals.measuring = true;
    const ProcessStats before = ReadStats(server);
    const auto t0 = Clock::now();
    std::vector<double> rss = {before.rssKiB};
    for (int s = 30; s <= seconds; s += 30) {
      runUntil(t0 + std::chrono::seconds(std::min(s, seconds)));
      rss.push_back(ReadStats(server).rssKiB);
      std::fprintf(stderr, "  %4d s: server RSS %.1f MiB, %llu shots, %zu relays timed\n", s,
                   rss.back() / 1024.0, (unsigned long long)totals.shots, totals.latencyUs.size());
    }
    runUntil(t0 + std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const ProcessStats after = ReadStats(server);
    totals.measuring = false;

    const double cpu = after.cpuSeconds - before.cpuSeconds;
    const double cpuPerTableSecondUs = cpu / (wall * tables) * 1e6;
    const double physicsShare = cpu > 0 ? totals.physicsSeconds / cpu : 0;
    state.counters["tables_started"] = double(started);
    state.counters["server_core_share"] = cpu / wall;
    state.counters["cpu_us_per_table_s"] = cpuPerTableSecondUs;
    state.counters["physics_share"] = physicsShare;
    state.counters["relay_only_us_per_table_s"] = cpuPerTableSecondUs * (1 - std::min(1.0, physicsShare));
    state.counters["rss_kib_per_table_start"] = rss.front() / tables;
    state.counters["rss_kib_per_table_end"] = rss.back() / tables;
    state.counters["relay_p50_us"] = Percentile(totals.latencyUs, 0.50);
    state.counters["relay_p99_us"] = Percentile(totals.latencyUs, 0.99);
    state.counters["shots_per_s"] = double(totals.shots) / wall;
    state.counters["frames"] = double(totals.frames);
    state.counters["errors"] = double(totals.errors);
    std::fprintf(stderr,
                 "server: %.2f of a core for %d tables = %.1f us CPU per table-second; physics %.0f%% of it, "
                 "relays and the rest %.1f us per table-second\n"
                 "memory: %.1f KiB per table at the start, %.1f KiB at the end (ratio %.3f)\n"
                 "relay latency p50 %.0f us, p99 %.0f us over %zu aim points; %.1f shots re-simulated per second\n",
                 cpu / wall, tables, cpuPerTableSecondUs, physicsShare * 100,
                 cpuPerTableSecondUs * (1 - std::min(1.0, physicsShare)), rss.front() / tables,
                 rss.back() / tables, rss.front() > 0 ? rss.back() / rss.front() : 0.0,
                 Percentile(totals.latencyUs, 0.50), Percentile(totals.latencyUs, 0.99), totals.latencyUs.size(),
                 double(totals.shots) / wall);
    const size_t clean = totals.cleanLatencyUs.size();
    state.counters["generator_busy_share"] = totals.busySeconds / wall;
    state.counters["clean_relay_p50_us"] = Percentile(totals.cleanLatencyUs, 0.50);
    state.counters["clean_relay_p99_us"] = Percentile(totals.cleanLatencyUs, 0.99);
    std::fprintf(stderr,
                 "load generator: its network thread spent %.0f%% of the run on its own simulation; "
                 "%zu of the relays (%.0f%%) saw none of it: p50 %.0f us, p99 %.0f us\n",
                 totals.busySeconds / wall * 100, clean,
                 totals.latencyUs.empty() ? 0.0 : 100.0 * double(clean) / double(totals.latencyUs.size()),
                 Percentile(totals.cleanLatencyUs, 0.50), Percentile(totals.cleanLatencyUs, 0.99));
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

BENCHMARK(ServerLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
