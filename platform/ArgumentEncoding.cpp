#include "platform/ArgumentEncoding.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>

#include "platform/Gbk.h"

namespace {

// Upper case without '-' and '_': "utf-8", "UTF8" and "utf_8" are one name.
std::string Normalise(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return out;
}

// The codeset part of a locale name: "zh_CN.GBK@mod" gives "GBK".
std::string_view CodesetOfName(std::string_view locale) {
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view codeset = locale.substr(dot + 1);
  return codeset.substr(0, codeset.find('@'));
}

const char* LocaleNameFromEnv() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace

ArgumentEncoding ArgumentEncodingFromName(std::string_view name) {
  const std::string n = Normalise(name);
  if (n == "UTF8") return ArgumentEncoding::Utf8;
  if (n == "GBK" || n == "GB18030" || n == "GB2312" || n == "CP936" || n == "EUCCN") return ArgumentEncoding::Gbk;
  return ArgumentEncoding::Unknown;
}

ArgumentEncoding CommandLineEncoding() {
  if (const char* forced = std::getenv("CUEVORA_ARGV_ENCODING")) {
    const ArgumentEncoding e = ArgumentEncodingFromName(forced);
    if (e != ArgumentEncoding::Unknown) return e;
  }
  // A locale object of our own reads the codeset as setlocale(LC_CTYPE, "")
  // would, without changing how the rest of the program classifies bytes.
  if (locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t(0)); locale != locale_t(0)) {
    const ArgumentEncoding e = ArgumentEncodingFromName(::nl_langinfo_l(CODESET, locale));
    ::freelocale(locale);
    return e;
  }
  return ArgumentEncodingFromName(CodesetOfName(LocaleNameFromEnv()));
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = uint8_t(s[i]);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || s.size() - i <= size_t(extra)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
    i += size_t(extra) + 1;
  }
  return true;
}

std::string ArgumentToGbk(std::string_view argument, ArgumentEncoding encoding) {
  switch (encoding) {
    case ArgumentEncoding::Gbk:
      return std::string(argument);
    case ArgumentEncoding::Utf8:
      // Bytes that are not UTF-8 cannot have come from this locale; they are
      // kept rather than turned into replacement characters, as some
      // launchers pass GBK regardless.
      return IsValidUtf8(argument) ? Utf8ToGbk(argument) : std::string(argument);
    case ArgumentEncoding::Unknown:
      break;
  }
  return IsValidUtf8(argument) ? Utf8ToGbk(argument) : std::string(argument);
}
