// The pieces the directory and the lobby are built from, against what the
// network, Redis and the command line can hand them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/HttpRequest.h"
#include "lobby/TablesJson.h"
#include "server/directory/DirectoryRecord.h"
#include "server/directory/RedisLink.h"

namespace {

TEST(DirectoryRecordTest, RecordsRoundTripAndMalformedOnesAreRefused) {
  directory::TableEntry e;
  e.server = "alpha-1";
  e.host = "10.0.0.5";
  e.port = 5000;
  e.table = 7;
  e.seats = {"李&a=b%", ""};
  e.watchers = 3;
  e.playing = true;
  e.scores = {64, -4};
  const std::string text = directory::EncodeTableEntry(e);
  auto back = directory::DecodeTableEntry(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->seats[0], e.seats[0]);
  EXPECT_EQ(back->seats[1], "");
  EXPECT_EQ(back->port, 5000);
  EXPECT_EQ(back->scores[1], -4);
  EXPECT_TRUE(back->playing);
  EXPECT_TRUE(directory::DecodeTableEntry(text + "&later=field"));  // unknown fields are skipped

  const std::string base = "v=1&server=a&host=h&port=1&table=0";
  ASSERT_TRUE(directory::DecodeTableEntry(base));
  for (const std::string& bad : {
           std::string("v=2&server=a&host=h&port=1&table=0"),  // another version
           std::string("server=a&host=h&port=1&table=0"),      // no version
           base + "&port=0", base + "&port=65536", base + "&table=-1", base + "&watchers=x",
           base + "&seat0=%4", base + "&seat0=%zz", base + "&playing=2", base + "&score0=99999999999",
           std::string("v=1&server=a%20b&host=h&port=1&table=0"),     // not a server name
           std::string("v=1&server=a&host=h%3Cx&port=1&table=0"),     // not a host
           base + "&seat1=" + std::string(200, 'x'), base + "&broken", base + std::string(2000, 'x')}) {
    EXPECT_FALSE(directory::DecodeTableEntry(bad)) << bad;
  }
}

TEST(DirectoryRecordTest, RedisAddresses) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port;
    int db;
  };
  const Case cases[] = {
      {"redis://127.0.0.1:6379", true, "127.0.0.1", 6379, 0},
      {"redis://cache.internal:7000/3", true, "cache.internal", 7000, 3},
      {"redis://[::1]:6380/", true, "::1", 6380, 0},
      {"redis://user:secret@host:6379", false, "", 0, 0},  // never a password on the command line
      {"http://host:6379", false, "", 0, 0},
      {"redis://host", false, "", 0, 0},
      {"redis://host:0", false, "", 0, 0},
      {"redis://host:6379/10000", false, "", 0, 0},
      {"redis://ho st:6379", false, "", 0, 0},
      {"redis://host:6379/-1", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    directory::RedisTarget t;
    std::string error;
    EXPECT_EQ(directory::ParseRedisUrl(c.url, t, error), c.ok) << c.url;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find("secret"), std::string::npos);
      continue;
    }
    EXPECT_EQ(t.host, c.host);
    EXPECT_EQ(t.port, c.port);
    EXPECT_EQ(t.db, c.db);
  }
}

TEST(DirectoryRecordTest, PasswordsComeFromAFileOrTheEnvironment) {
  const std::string path = ::testing::TempDir() + "cuevora-redis-password";
  auto load = [&](const std::string& content, directory::RedisTarget& t, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return directory::LoadRedisPassword(path, t, error);
  };
  directory::RedisTarget t;
  std::string error;
  ASSERT_TRUE(load("s3cret\n", t, error));
  EXPECT_EQ(t.password, "s3cret");
  EXPECT_FALSE(load("two\nlines\n", t, error));
  EXPECT_FALSE(load(std::string(2000, 'p'), t, error));
  EXPECT_EQ(error.find("ppp"), std::string::npos);
  std::remove(path.c_str());
  EXPECT_FALSE(directory::LoadRedisPassword(path, t, error));  // named but missing: an error, not "no password"

  directory::RedisTarget fromEnv;
  ::setenv("CUEVORA_REDIS_PASSWORD", "from-env", 1);
  EXPECT_TRUE(directory::LoadRedisPassword("", fromEnv, error));
  EXPECT_EQ(fromEnv.password, "from-env");
  ::unsetenv("CUEVORA_REDIS_PASSWORD");
  directory::RedisTarget none;
  EXPECT_TRUE(directory::LoadRedisPassword("", none, error));
  EXPECT_TRUE(none.password.empty());
}

TEST(LobbyHttpTest, RequestHeads) {
  struct Case {
    std::string head;
    int status;
    const char* path;
    bool keepAlive;
  };
  const std::vector<Case> cases = {
      {"GET /api/tables?x=1 HTTP/1.1\r\nHost: a", 0, "/api/tables", true},
      {"GET / HTTP/1.1\r\nConnection: Keep-Alive, Close", 0, "/", false},
      {"GET / HTTP/1.0", 0, "/", false},
      {"HEAD / HTTP/1.0\r\nconnection: keep-alive", 0, "/", true},
      {"GET / HTTP/1.1\r\nContent-Length: 0", 0, "/", true},
      {"GET / HTTP/1.1\r\nContent-Length: 10", 413, "", false},
      {"GET / HTTP/1.1\r\n folded: line", 400, "", false},
      {"GET / HTTP/1.1\r\nName : value", 400, "", false},
      {"GET  / HTTP/1.1", 400, "", false},
      {"GET http://evil/ HTTP/1.1", 400, "", false},
      {"GET /\x7f HTTP/1.1", 400, "", false},
      {"G(T / HTTP/1.1", 400, "", false},
      {"GET / HTTP/3", 505, "", false},
      {"", 400, "", false},
  };
  for (const Case& c : cases) {
    HttpRequest r;
    EXPECT_EQ(ParseRequestHead(c.head, r), c.status) << c.head;
    if (c.status) continue;
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.keepAlive, c.keepAlive) << c.head;
  }
}

TEST(LobbyJsonTest, NamesAreEscapedForAnyPage) {
  std::string out;
  AppendJsonString(out, "<img src=x>\"\\\n&\x01 \xe2\x80\xa8 \xff\xc3 李");
  EXPECT_EQ(out, "\"\\u003cimg src=x\\u003e\\\"\\\\\\n\\u0026\\u0001 \\u2028 \\ufffd\\ufffd 李\"");
  directory::TableEntry e;
  e.server = "a";
  e.host = "h";
  e.port = 1;
  e.seats = {"x", ""};
  EXPECT_EQ(RenderTablesJson({e}, 5, true),
            "{\"version\":1,\"reachable\":true,\"updated\":5,\"tables\":[\n{\"server\":\"a\",\"host\":\"h\",\"port\":1,"
            "\"table\":0,\"seats\":[\"x\",null],\"watchers\":0,\"playing\":false,\"scores\":[0,0]}]}\n");
}

}  // namespace
