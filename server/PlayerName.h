#pragma once
// Nicknames at a table. The client finds records by comparing names over the
// length of the received text and splits records at '`' and the command line
// at ' ', so a name that is empty, too long, holds such a byte, or is a prefix
// of another name at the table would make one player's messages land on
// another's record.
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMaxNameBytes = 31;

// Empty when the name is acceptable on its own, otherwise why not (for the log).
const char* NameProblem(std::string_view gbkName);

// True when a and b are equal or one begins with the other.
bool NamesClash(std::string_view a, std::string_view b);
