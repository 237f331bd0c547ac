#pragma once
// The table list the lobby serves at /api/tables:
//
//   {"version":1,"reachable":true,"updated":UNIX_MS,"tables":[
//     {"server":"alpha","host":"10.0.0.5","port":5000,"table":0,
//      "seats":["Alice",null],"watchers":2,"playing":true,"scores":[12,3]}, ...]}
//
// Tables are ordered by server, then table number. A seat is null when open.
// "reachable" is false while the directory cannot be read; the tables are
// then the last ones read. Strings are escaped for any context a page may
// put them in (quotes, backslashes, controls, '<', '>', '&'), and bytes that
// are not UTF-8 become U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/directory/DirectoryRecord.h"

constexpr int kTablesJsonVersion = 1;

void AppendJsonString(std::string& out, std::string_view utf8);
std::string RenderTablesJson(const std::vector<directory::TableEntry>& tables, int64_t updatedMs, bool reachable);
