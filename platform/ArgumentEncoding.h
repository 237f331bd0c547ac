#pragma once
// The command line arrives in the encoding of the process's locale, while the
// program works in GBK. The locale decides, not the bytes: many GBK names are
// also valid UTF-8 byte sequences (谢 is D0 BB, which UTF-8 reads as "л"), so
// guessing from the bytes would misread them.
//
// CUEVORA_ARGV_ENCODING overrides the locale, for a launcher that passes GBK
// from a UTF-8 desktop or the reverse: "UTF-8" (or "UTF8") or "GBK" (also
// "GB18030", "GB2312", "CP936"), in any case.
#include <string>
#include <string_view>

enum class ArgumentEncoding {
  Utf8,     // converted to GBK
  Gbk,      // taken as it is
  Unknown,  // neither (the C locale, Latin-1 ...): valid UTF-8 is converted, anything else kept
};

// An encoding name as found in a locale's codeset or in the override.
ArgumentEncoding ArgumentEncodingFromName(std::string_view name);

// The override when it names a known encoding, else the codeset of the
// locale the environment selects for LC_CTYPE (LC_ALL, LC_CTYPE, LANG). When
// that locale is not installed its name's ".codeset" part is used. The
// process's own locale is left as it is.
ArgumentEncoding CommandLineEncoding();

// One command-line argument as GBK.
std::string ArgumentToGbk(std::string_view argument, ArgumentEncoding encoding);

// Whether bytes form valid UTF-8.
bool IsValidUtf8(std::string_view bytes);
