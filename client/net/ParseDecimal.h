#pragma once
// Numbers in the text records of room messages and the command line.
#include <string_view>

// The decimal number at the start of text with atoi's reading (leading blanks,
// a sign, digits); values beyond int saturate instead of overflowing.
int ParseDecimal(std::string_view text);
