#include "client/shell/StartOptions.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/Gbk.h"

namespace {

// Stores the reason and yields false, so a check can fail in a single return expression.
bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A decimal of 1..5 digits inside [lo, hi]; no sign, no blanks.
bool ReadNumber(std::string_view text, long lo, long hi, long& value) {
  // Five digits reach 99999 at most, so the sum below cannot overflow. Leading zeros count as
  // digits: "00080" reads as 80, "000080" is refused.
  if (text.empty() || text.size() > 5) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value >= lo && value <= hi;
}

// lo is 1 for a table to join and 1024 for one to host. The reason quotes at most 16 bytes of the
// text, which keeps the message short whatever was passed in.
bool ReadPort(std::string_view text, long lo, uint16_t& port, std::string& error) {
  long value = 0;
  if (!ReadNumber(text, lo, 65535, value))
    return Fail(error, "端口“" + std::string(text.substr(0, 16)) + "”不对：应是 " + std::to_string(lo) + " 到 65535 的数字");
  port = uint16_t(value);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// HOST:PORT, where HOST may be an IPv6 literal in brackets.
bool ReadHostAndPort(std::string_view text, std::string& host, uint16_t& port, std::string& error) {
  size_t colon;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return Fail(error, "地址的方括号没有闭合");
    colon = close + 1;
    if (colon >= text.size() || text[colon] != ':') return Fail(error, "地址后缺少端口（应写作 地址:端口）");
  } else {
    // The last colon splits the text: "a:b:80" gives the host "a:b", which ParseHost then refuses
    // for its colon.
    colon = text.rfind(':');
    if (colon == std::string_view::npos) return Fail(error, "地址后缺少端口（应写作 地址:端口）");
  }
  return ParseHost(text.substr(0, colon), host, error) && ReadPort(text.substr(colon + 1), 1, port, error);
}

// Undoes percent-encoding; false on a '%' without two hex digits after it.
bool PercentDecode(std::string_view encoded, std::string& out) {
  out.clear();
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    // With "%41" at i = 0, i + 2 is 2 and the size 3, so it decodes to 'A'; "%4" has size 2 and
    // fails. A '+' is copied as it is, not turned into a space.
    if (i + 2 >= encoded.size() || HexValue(encoded[i + 1]) < 0 || HexValue(encoded[i + 2]) < 0) return false;
    out += char(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
    i += 2;
  }
  return true;
}

// The name of a link: percent-encoded UTF-8 made GBK.
bool DecodeName(std::string_view encoded, std::string& gbk, std::string& error) {
  std::string utf8;
  if (!PercentDecode(encoded, utf8)) return Fail(error, "链接中的名字编码有误（% 后应有两位十六进制数）");
  if (utf8.empty()) return Fail(error, "链接中的名字是空的");
  // "%00" decodes to a zero byte, so this can only be tested after decoding. The UTF-8 must be
  // valid before it is converted to GBK.
  if (utf8.find('\0') != std::string::npos || !IsValidUtf8(utf8)) return Fail(error, "链接中的名字不是有效的 UTF-8 文字");
  gbk = Utf8ToGbk(utf8);
  // A character GBK has no place for would come back as '?'.
  if (GbkToUtf8(gbk) != utf8) return Fail(error, "名字中有无法显示的字符");
  const std::string problem = PlayerNameProblem(gbk);
  return problem.empty() || Fail(error, problem);
}

}  // namespace

// Steps through whole GBK characters, since a trail byte may have the value of an ASCII character
// and must not be judged as one.
std::string PlayerNameProblem(std::string_view gbk) {
  if (gbk.empty()) return "名字是空的";
  if (gbk.size() > kMaxPlayerNameBytes) return "名字太长：最多 15 个汉字或 31 个字母";
  for (size_t i = 0; i < gbk.size(); ++i) {
    // Unsigned, because with a signed char every byte from 0x80 up would be negative and count as
    // a control character.
    const uint8_t c = uint8_t(gbk[i]);
    if (c == ' ') return "名字中不能有空格";
    if (c == '`') return "名字中不能有反引号 `";
    if (c < 0x20 || c == 0x7F || c == 0xFF) return "名字中不能有控制字符";
    if (GbkIsLeadByte(c)) {
      // The backtick is refused as a trail byte too: the room records split on it.
      if (i + 1 >= gbk.size() || !GbkIsTrailByte(uint8_t(gbk[i + 1])) || gbk[i + 1] == '`')
        return "名字不是有效的文字";
      ++i;
    }
  }
  return {};
}

bool ParseHost(std::string_view text, std::string& host, std::string& error) {
  if (text.empty()) return Fail(error, "地址是空的");
  // Looser than kMaxHostBytes because a bracketed literal may be longer than the dotted address it
  // turns into.
  if (text.size() > 64) return Fail(error, "地址太长");
  if (text.front() == '[') {
    if (text.back() != ']') return Fail(error, "地址的方括号没有闭合");
    const std::string inner(text.substr(1, text.size() - 2));
    in6_addr v6{};
    if (inner.empty() || inet_pton(AF_INET6, inner.c_str(), &v6) != 1) return Fail(error, "IPv6 地址的格式不对");
    if (!IN6_IS_ADDR_V4MAPPED(&v6)) return Fail(error, "暂不能连接 IPv6 地址，请使用 IPv4 地址");
    char dotted[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &v6.s6_addr[12], dotted, sizeof dotted)) return Fail(error, "IPv6 地址的格式不对");
    host = dotted;
    return true;
  }
  bool numeric = true;
  for (char c : text) {
    const bool allowed = IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z') || c == '-' || c == '.';
    if (!allowed) return Fail(error, "地址中有不允许的字符（只能是 IPv4 地址或主机名）");
    numeric = numeric && (IsDigit(c) || c == '.');
  }
  // Text of digits and dots alone must be a full IPv4 address; "1.2.3" is refused here instead of
  // passing as a host name.
  if (numeric) {
    in_addr v4{};
    const std::string copy(text);
    if (inet_pton(AF_INET, copy.c_str(), &v4) != 1) return Fail(error, "IPv4 地址的格式不对");
  } else if (text.front() == '-' || text.front() == '.') {
    return Fail(error, "主机名的格式不对");
  }
  if (text.size() > kMaxHostBytes) return Fail(error, "主机名太长（最多 15 个字符），请改用 IPv4 地址");
  host = std::string(text);
  return true;
}

// The slashes are not required here, so "cuevora:abc" still counts as a link and gets
// ParseCuevoraLink's reason instead of being kept as an ordinary token.
bool IsCuevoraLink(std::string_view token) {
  constexpr std::string_view scheme = "cuevora:";
  if (token.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (Lower(token[i]) != scheme[i]) return false;
  return true;
}

bool DecodeFileUrl(std::string_view url, std::string& path) {
  constexpr std::string_view scheme = "file://";
  if (url.size() <= scheme.size() || url.size() > 4096) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (Lower(url[i]) != scheme[i]) return false;
  url.remove_prefix(scheme.size());
  // Only this machine's files: an empty host or "localhost".
  if (url.substr(0, 9) == "localhost") url.remove_prefix(9);
  if (url.empty() || url.front() != '/') return false;
  if (!PercentDecode(url, path) || path.find('\0') != std::string::npos) return false;
  return true;
}

bool ParseCuevoraLink(std::string_view link, StartOptions& out, std::string& error) {
  out = StartOptions{};
  if (link.size() > kMaxLinkBytes) return Fail(error, "链接太长（最多 2048 个字符）");
  for (char c : link)
    if (uint8_t(c) <= 0x20 || uint8_t(c) >= 0x7F) return Fail(error, "链接中有不允许的字符（空格、控制字符或未编码的文字）");
  // The scheme with its colon is 8 bytes, and IsCuevoraLink has made sure they exist, so substr(8,
  // 2) cannot be out of range. Once it equals "//", neither can substr(10).
  if (!IsCuevoraLink(link) || link.substr(8, 2) != "//") return Fail(error, "链接应以 cuevora:// 开头");
  std::string_view rest = link.substr(10);
  // A fragment is the page's own business.
  rest = rest.substr(0, rest.find('#'));
  const size_t end = rest.find_first_of("/?");
  StartOptions parsed;
  parsed.kind = StartOptions::kJoin;
  if (!ReadHostAndPort(rest.substr(0, end), parsed.host, parsed.port, error)) return false;
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() != '?') return Fail(error, "链接的格式不对（应为 cuevora://地址:端口/?name=名字）");
  if (!rest.empty()) rest.remove_prefix(1);
  bool named = false;
  while (!rest.empty()) {
    // Pairs are split before decoding, so a name may contain '&' written as %26.
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    // Other parameters are left for later versions; the name counts once.
    if (pair.substr(0, 5) != "name=") continue;
    if (named) return Fail(error, "链接中的名字出现了两次");
    if (!DecodeName(pair.substr(5), parsed.nameGbk, error)) return false;
    named = true;
  }
  if (!named) return Fail(error, "链接中缺少名字（name=）");
  out = parsed;
  return true;
}

// The first problem found is the one reported, but the walk goes on to the end so that the
// remaining options are still taken out of args.
bool TakeStartOptions(std::vector<std::string>& args, ArgumentEncoding encoding, StartOptions& out,
                      std::string& error) {
  out = StartOptions{};
  StartOptions parsed;
  std::vector<std::string> kept;
  std::string problem;
  bool skillGiven = false, portGiven = false, nameGiven = false;
  size_t loose = 0;  // tokens left that are neither options nor their values
  // Any second choice is a problem, even the same option given twice.
  const auto choose = [&](StartOptions::Kind kind) {
    if (parsed.kind != StartOptions::kNone && problem.empty()) problem = "--practice、--computer、--host、--join 和链接只能选一个";
    parsed.kind = kind;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // Takes the next token whatever it looks like: in "--port --host", "--host" is the port's
    // value. hasValue is fixed before i moves on, so the callers can still test it afterwards.
    const auto value = [&](const char* option) -> std::string {
      if (hasValue) return args[++i];
      if (problem.empty()) problem = std::string(option) + " 后缺少值";
      return {};
    };
    std::string why;
    if (a == "--practice") {
      choose(StartOptions::kPractice);
    } else if (a == "--computer") {
      choose(StartOptions::kComputer);
    } else if (a == "--host") {
      choose(StartOptions::kHost);
    } else if (a == "--skill") {
      const std::string v = value("--skill");
      long skill = 0;
      if (hasValue && !ReadNumber(v, 0, 10, skill) && problem.empty()) problem = "--skill 应是 0 到 10 的数字";
      parsed.skill = int(skill);
      skillGiven = true;
    } else if (a == "--port") {
      const std::string v = value("--port");
      if (hasValue && !ReadPort(v, 1024, parsed.port, why) && problem.empty()) problem = why;
      portGiven = true;
    } else if (a == "--join") {
      choose(StartOptions::kJoin);
      const std::string v = value("--join");
      uint16_t port = 0;
      if (hasValue && !ReadHostAndPort(v, parsed.host, port, why) && problem.empty()) problem = why;
      if (!portGiven) parsed.port = port;
    } else if (a == "--name") {
      const std::string v = value("--name");
      // The name is converted first because its length and character rules apply to GBK bytes.
      parsed.nameGbk = ArgumentToGbk(v, encoding);
      why = PlayerNameProblem(parsed.nameGbk);
      if (hasValue && !why.empty() && problem.empty()) problem = why;
      nameGiven = true;
    } else if (IsCuevoraLink(a)) {
      choose(StartOptions::kJoin);
      StartOptions link;
      if (!ParseCuevoraLink(a, link, why)) {
        if (problem.empty()) problem = why;
      } else {
        // Of a link and a --name, the later one sets the name.
        parsed.host = link.host;
        parsed.port = link.port;
        parsed.nameGbk = link.nameGbk;
        nameGiven = true;
      }
    } else if (std::string path; a.size() > 7 && Lower(a[0]) == 'f' && a.find("://") == 4) {
      // A desktop hands a local file over as a file:// URL.
      if (!DecodeFileUrl(a, path)) {
        if (problem.empty()) problem = "文件链接不对";
      } else {
        // The decoded path starts with '/', so it cannot be mistaken for an option when kept is
        // filtered below.
        kept.push_back(path);
        ++loose;
      }
    } else {
      kept.push_back(a);
      if (a.rfind("--", 0) == 0) {
        // Another option of the program; "--scale" carries a value.
        if (a == "--scale" && hasValue) kept.push_back(args[++i]);
      } else {
        ++loose;
      }
    }
  }
  // Combinations are judged after the walk because the options may come in any order.
  if (problem.empty()) {
    if (skillGiven && parsed.kind != StartOptions::kComputer) problem = "--skill 只能和 --computer 一起使用";
    else if (portGiven && parsed.kind != StartOptions::kHost) problem = "--port 只能和 --host 一起使用";
    else if (parsed.kind == StartOptions::kJoin && !nameGiven) problem = "--join 需要 --name 名字";
    else if (nameGiven && parsed.kind != StartOptions::kJoin) problem = "--name 只能和 --join 一起使用";
    else if (parsed.kind != StartOptions::kNone && loose > 0) problem = "启动选项不能和大厅的启动参数一起使用";
  }
  if (!problem.empty()) {
    // Nothing the rest of the command line names starts either.
    std::vector<std::string> options;
    // Keeps only the program's other options, with the value of "--scale". For "--join x a.rep
    // --scale 2" the join fails for want of a port, and args ends as "--scale 2".
    for (size_t i = 0; i < kept.size(); ++i) {
      if (kept[i].rfind("--", 0) != 0) continue;
      options.push_back(kept[i]);
      if (kept[i] == "--scale" && i + 1 < kept.size()) options.push_back(kept[++i]);
    }
    args = std::move(options);
    return Fail(error, problem);
  }
  args = std::move(kept);
  out = parsed;
  return true;
}

std::string PercentEncodeName(std::string_view utf8) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that c >> 4 stays within 0..15 as an index into hex: 0xE5 becomes "%E5". A '%'
  // becomes "%25", so PercentDecode gives back the same bytes.
  for (unsigned char c : utf8) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
