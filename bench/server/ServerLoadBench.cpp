// Load on the game server: N tables (two connections each, from this one
// process) played at a player's pace against the real cuevora-server program
// on 127.0.0.1. Each striker sends an aim point every 500 ms and shoots about
// every 15 s; both seats report every shot, so the server re-simulates every
// one. Prints the server's CPU per table, its memory per table over the run,
// the relay latency of aim points (p50, p99) and the shots re-simulated per
// second, with the share of the server's CPU the physics takes.
//
// The generator measures the server, not itself: its own simulation of each
// shot (for the reports) runs on a physics thread of its own, and a relay is
// timed when its bytes are read, before the frames that came with it are
// handled.
//
// The run has two measured phases: first the strikers only aim (no shot, so
// no re-simulation anywhere: the relay alone), then they shoot as well. Each
// phase prints the relay latency as the generator sees it and as the server
// itself measured it (its /metrics histogram: from reading a message to the
// kernel taking the copies), so that the generator's own share of the tail
// on a machine it shares with the server is visible. The generator runs
// niced below the server.
//
// CUEVORA_LOAD_TABLES (2000), CUEVORA_LOAD_SECONDS (600, with shots),
// CUEVORA_LOAD_OFF_SECONDS (60, aiming only), CUEVORA_LOAD_PORT (24000; the
// metrics on the port after the tables'), CUEVORA_LOAD_GENERATOR_NICE (10),
// CUEVORA_LOAD_PHYSICS_PRIORITY (the server's --physics-priority: idle or
// low; default the server's own) set the run. Needs a descriptor limit above 2 x tables.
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
#include "server/PhysicsWorker.h"
#include "server/ShotSimulator.h"
#include "tests/support/HttpProbe.h"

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
  double physicsSeconds = 0;  // CPU of the same shots, simulated here for the reports
  bool measuring = false;
  bool shooting = false;      // false: strikers only aim
};

// The server's relay histogram: (upper bound in seconds, cumulative count).
using Buckets = std::vector<std::pair<double, double>>;

Buckets ScrapeRelayBuckets(uint16_t port) {
  Buckets out;
  std::string body;
  if (HttpProbe::Get(port, "/metrics", &body) != 200) return out;
  const std::string prefix = "cuevora_relay_latency_seconds_bucket{le=\"";
  std::istringstream lines(body);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    const std::string le = line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
    out.emplace_back(le == "+Inf" ? 1e9 : std::stod(le), std::stod(line.substr(line.rfind(' ') + 1)));
  }
  return out;
}

// The bucket bound under which fraction p of the observations between two
// scrapes fell (an upper estimate, as the buckets allow).
double BucketQuantile(const Buckets& before, const Buckets& after, double p, double* count = nullptr) {
  if (after.empty() || before.size() != after.size()) return 0;
  const double total = after.back().second - before.back().second;
  if (count) *count = total;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i].second - before[i].second >= p * total) return after[i].first;
  return after.back().first;
}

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
                             arrived = Clock::now();
                             if (receiver.Deliver(n, *this) != FrameReceiver::FRAMES_OK) return;
                             Read();
                           });
  }

  asio::ip::tcp::socket socket;
  FrameReceiver receiver;
  std::string name;
  int seat = -1;
  Clock::time_point arrived;  // when the bytes being handled were read

 private:
  LoadTable& table_;
  int index_;
  std::deque<std::shared_ptr<std::vector<uint8_t>>> out_;
};

class LoadTable {
 public:
  LoadTable(asio::io_context& io, PhysicsWorker& physics, int index, Totals& totals, uint32_t seed)
      : io_(io), physics_(physics), index_(index), totals_(totals), aimTimer_(io), rng_(seed) {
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
        totals_.latencyUs.push_back(std::chrono::duration<double, std::micro>(side.arrived - aimSent_).count());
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
      // While only aiming, the shot stays 0..20 s ahead, so that shots
      // start spread out once they are allowed.
      if (!totals_.shooting) shotAt_ = Clock::now() + std::chrono::milliseconds(rng_() % 20000);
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
    // The reports come from the generator's physics thread; the result is
    // handed back to this thread to be sent.
    ShotJob job;
    std::copy(std::begin(last_.placements), std::end(last_.placements), job.before);
    job.shot = SanitizeShot(shot);
    physics_.Submit(job, [this](ShotSimulation&& sim) {
      asio::post(io_, [this, sim = std::move(sim)] { Report(sim); });
    });
  }

  void Report(const ShotSimulation& sim) {
    if (totals_.measuring) {
      totals_.physicsSeconds += double(sim.micros) * 1e-6;
      ++totals_.shots;
    }
    ShotReport report;
    std::copy(std::begin(sim.after), std::end(sim.after), report.placements);
    report.outcome = sim.outcome;
    const std::vector<uint8_t> body = EncodeShotReport(report);
    for (auto& side : sides_) side->Send(MSG_SHOT_REPORT, body);
  }

  asio::io_context& io_;
  PhysicsWorker& physics_;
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
  const uint16_t metricsPort = uint16_t(port + tables);
  const std::string metricsText = "127.0.0.1:" + std::to_string(metricsPort);
  std::vector<const char*> argv = {exe.c_str(), "--bind", "127.0.0.1", "--port", portText.c_str(),
                                   "--tables", tablesText.c_str(), "--metrics", metricsText.c_str()};
  if (const char* priority = std::getenv("CUEVORA_LOAD_PHYSICS_PRIORITY")) {
    argv.push_back("--physics-priority");
    argv.push_back(priority);
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/tmp/cuevora-load-server.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t server = -1;
  if (posix_spawn(&server, exe.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0) {
    state.SkipWithError("cannot start cuevora-server");
    return;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The generator below the server, once the server has started at the
  // caller's priority; the generator's physics thread, made later, inherits it.
  const int generatorNice = EnvInt("CUEVORA_LOAD_GENERATOR_NICE", 10);
  if (generatorNice > 0) (void)setpriority(PRIO_PROCESS, 0, std::min(19, getpriority(PRIO_PROCESS, 0) + generatorNice));
  const int offSeconds = EnvInt("CUEVORA_LOAD_OFF_SECONDS", 60);

  for (auto _ : state) {
    asio::io_context io(1);
    Totals totals;
    std::vector<std::unique_ptr<LoadTable>> load;
    // One thread plays the generator's shots, below the network threads in
    // priority (the reports have seconds to spare). It reports CPU time, not wall
    // time, as the shot's micros: on a busy machine it is descheduled in the
    // middle of a shot, and the server's cost is what is estimated. Declared
    // after the tables, so it stops before they go.
    PhysicsWorker physics(1, [](const ShotJob& job, const std::atomic<bool>& stop) {
      const double t0 = ThreadCpuSeconds();
      ShotSimulation sim = SimulateShot(job.before, job.shot, kMaxShotSteps, &stop);
      sim.micros = uint64_t((ThreadCpuSeconds() - t0) * 1e6);
      return sim;
    }, 10);
    // Wait for the server to listen, then connect every table.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int t = 0; t < tables; ++t) {
      load.push_back(std::make_unique<LoadTable>(io, physics, t, totals, uint32_t(t * 7919 + 1)));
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

    const ProcessStats first = ReadStats(server);
    struct Phase {
      double cpu = 0, wall = 0, netCpu = 0, p50 = 0, p99 = 0, serverP50 = 0, serverP99 = 0, serverCount = 0;
      size_t relays = 0;
    };
    std::vector<double> rss = {first.rssKiB};
    // Measures one phase of the given length; the generator's latencies and
    // the server's histogram from its start to its end.
    const auto measure = [&](int phaseSeconds, const char* what) {
      Phase ph;
      totals.latencyUs.clear();
      totals.measuring = true;
      const double netCpu0 = ThreadCpuSeconds();
      const ProcessStats before = ReadStats(server);
      const Buckets bucketsBefore = ScrapeRelayBuckets(metricsPort);
      const auto t0 = Clock::now();
      for (int s = 30; s < phaseSeconds + 30; s += 30) {
        runUntil(t0 + std::chrono::seconds(std::min(s, phaseSeconds)));
        rss.push_back(ReadStats(server).rssKiB);
        std::fprintf(stderr, "  %s %4d s: server RSS %.1f MiB, %llu shots, %zu relays timed\n", what,
                     std::min(s, phaseSeconds), rss.back() / 1024.0, (unsigned long long)totals.shots,
                     totals.latencyUs.size());
      }
      ph.wall = std::chrono::duration<double>(Clock::now() - t0).count();
      const ProcessStats after = ReadStats(server);
      const Buckets bucketsAfter = ScrapeRelayBuckets(metricsPort);
      ph.netCpu = ThreadCpuSeconds() - netCpu0;
      totals.measuring = false;
      ph.cpu = after.cpuSeconds - before.cpuSeconds;
      ph.relays = totals.latencyUs.size();
      ph.p50 = Percentile(totals.latencyUs, 0.50);
      ph.p99 = Percentile(totals.latencyUs, 0.99);
      ph.serverP50 = BucketQuantile(bucketsBefore, bucketsAfter, 0.50, &ph.serverCount) * 1e6;
      ph.serverP99 = BucketQuantile(bucketsBefore, bucketsAfter, 0.99) * 1e6;
      std::fprintf(stderr,
                   "%s: server %.3f of a core = %.1f us CPU per table-second; relay p50 %.0f us, p99 %.0f us "
                   "(generator, %zu aim points); server's own p50 <= %.0f us, p99 <= %.0f us (%.0f relays); "
                   "generator network thread %.0f%% busy\n",
                   what, ph.cpu / ph.wall, ph.cpu / (ph.wall * tables) * 1e6, ph.p50, ph.p99, ph.relays,
                   ph.serverP50, ph.serverP99, ph.serverCount, ph.netCpu / ph.wall * 100);
      return ph;
    };

    // Aiming only: the relay with no re-simulation anywhere.
    const Phase off = measure(offSeconds, "physics off");
    // Then shots too; their first 20 s (shots spreading out) are not measured.
    totals.shooting = true;
    runUntil(Clock::now() + std::chrono::seconds(20));
    const double rssOnStart = ReadStats(server).rssKiB;
    totals.physicsSeconds = 0;
    totals.shots = 0;
    const Phase on = measure(seconds, "physics on");
    const double wall = on.wall;
    const double cpu = on.cpu;

    const double cpuPerTableSecondUs = cpu / (wall * tables) * 1e6;
    const double physicsShare = cpu > 0 ? totals.physicsSeconds / cpu : 0;
    state.counters["tables_started"] = double(started);
    state.counters["server_core_share"] = cpu / wall;
    state.counters["cpu_us_per_table_s"] = cpuPerTableSecondUs;
    state.counters["physics_share"] = physicsShare;
    state.counters["relay_only_us_per_table_s"] = cpuPerTableSecondUs * (1 - std::min(1.0, physicsShare));
    state.counters["rss_kib_per_table_start"] = rss.front() / tables;
    state.counters["rss_kib_per_table_end"] = rss.back() / tables;
    state.counters["relay_p50_us"] = on.p50;
    state.counters["relay_p99_us"] = on.p99;
    state.counters["relay_p50_us_physics_off"] = off.p50;
    state.counters["relay_p99_us_physics_off"] = off.p99;
    state.counters["server_relay_p99_us"] = on.serverP99;
    state.counters["server_relay_p99_us_physics_off"] = off.serverP99;
    state.counters["shots_per_s"] = double(totals.shots) / wall;
    state.counters["frames"] = double(totals.frames);
    state.counters["errors"] = double(totals.errors);
    double loadAverage[3] = {};
    (void)getloadavg(loadAverage, 3);
    std::fprintf(stderr,
                 "server, physics on: %.2f of a core for %d tables = %.1f us CPU per table-second; physics %.0f%% of "
                 "it, relays and the rest %.1f us per table-second\n"
                 "memory: %.1f KiB per table at the start, %.1f KiB when shots began, %.1f KiB at the end "
                 "(end/start %.3f)\n"
                 "relay latency, physics off: p50 %.0f us, p99 %.0f us (server's own p99 <= %.0f us)\n"
                 "relay latency, physics on:  p50 %.0f us, p99 %.0f us (server's own p99 <= %.0f us); "
                 "%.1f shots re-simulated per second\n"
                 "machine load average at the end: %.2f %.2f %.2f\n",
                 cpu / wall, tables, cpuPerTableSecondUs, physicsShare * 100,
                 cpuPerTableSecondUs * (1 - std::min(1.0, physicsShare)), rss.front() / tables, rssOnStart / tables,
                 rss.back() / tables, rss.front() > 0 ? rss.back() / rss.front() : 0.0, off.p50, off.p99,
                 off.serverP99, on.p50, on.p99, on.serverP99, double(totals.shots) / wall, loadAverage[0], loadAverage[1], loadAverage[2]);
    state.counters["generator_net_thread_share"] = on.netCpu / wall;
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

BENCHMARK(ServerLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
