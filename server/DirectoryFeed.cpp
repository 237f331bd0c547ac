/*
 * Turns the live tables into directory records and hands them to the publisher on a timer. Tick
 * builds both lists, publishes them and arms the next wait, whose handler calls Tick again, so the
 * cycle runs until Stop. The tables are read without a lock, so all of this belongs on the thread
 * that runs them.
 */
#include "server/DirectoryFeed.h"

#include <algorithm>

#include "platform/Gbk.h"

// The pace is a third of the expiry, held between 200 and 2000 ms: 3000 gives 1000, 300 gives 200,
// 9000 gives 2000.
DirectoryFeed::DirectoryFeed(asio::io_context& io, GameServer& server, DirectoryPublisher& publisher,
                             std::string serverName, std::string publicHost, int ttlMs)
    : server_(server), publisher_(publisher), serverName_(std::move(serverName)), publicHost_(std::move(publicHost)),
      refreshMs_(std::clamp(ttlMs / 3, 200, 2000)), timer_(io) {}

void DirectoryFeed::Start() {
  stopped_ = false;
  Tick();
}

void DirectoryFeed::Stop() {
  stopped_ = true;
  timer_.cancel();
}

std::vector<directory::TableEntry> DirectoryFeed::DescribeTables() {
  std::vector<directory::TableEntry> out;
  out.reserve(size_t(server_.TableCount()));
  for (int i = 0; i < server_.TableCount(); ++i) {
    Table& t = server_.TableAt(i);
    directory::TableEntry e;
    e.server = serverName_;
    e.host = publicHost_;
    e.port = server_.PortOf(i);
    e.table = i;
    for (int seat = 0; seat < 2; ++seat) e.seats[size_t(seat)] = GbkToUtf8(t.SeatedName(seat));
    e.watchers = int(t.WatcherCount());
    e.playing = t.FrameRunning();
    if (e.playing) e.scores = {t.Current().scores[0], t.Current().scores[1]};
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<DirectoryPublisher::Presence> DirectoryFeed::DescribePresence() {
  std::vector<DirectoryPublisher::Presence> out;
  for (int i = 0; i < server_.TableCount(); ++i) {
    Table& t = server_.TableAt(i);
    for (int seat = 0; seat < 2; ++seat)
      if (t.SeatTaken(seat)) out.push_back({GbkToUtf8(t.SeatedName(seat)), i});
  }
  return out;
}

void DirectoryFeed::Tick() {
  // A wait that had already ended when Stop cancelled the timer still gets here without an error.
  if (stopped_) return;
  publisher_.Publish(DescribeTables(), DescribePresence());
  timer_.expires_after(std::chrono::milliseconds(refreshMs_));
  timer_.async_wait([this](asio::error_code ec) {
    if (!ec) Tick();
  });
}
