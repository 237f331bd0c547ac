/*
 * Converts text between GBK and UTF-8, and cuts, copies and splits GBK text without breaking a
 * two-byte character. The conversions share Convert, which lets iconv do the work and steps over
 * bad characters itself. GbkText puts a cache behind a mutex on top of that. Cutting and splitting
 * walk from the start of the text, because a byte seen alone does not tell whether it is a trail
 * byte.
 */
#include "platform/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::string_view UpToZero(std::string_view s) {
  size_t zero = s.find('\0');
  return zero == std::string_view::npos ? s : s.substr(0, zero);
}

// Runs iconv over the whole input; on an invalid or unconvertible sequence
// appends `replacement` and skips `skip` bytes of input.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    bool fromGbk) {
  in = UpToZero(in);
  std::string out;
  if (in.empty()) return out;
  iconv_t cd = iconv_open(to, from);
  // Without a converter for this pair the text is returned unconverted.
  if (cd == iconv_t(-1)) return std::string(in);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, size_t(dst - buffer));
    if (r != size_t(-1)) continue;
    // The buffer is full, but its bytes are already appended and src has moved on, so the next
    // pass resumes there.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one bad character. Skip it whole.
    size_t skip = 1;
    if (fromGbk) {
      if (GbkIsLeadByte(uint8_t(*src)) && srcLeft >= 2) skip = 2;
    } else {
      uint8_t b = uint8_t(*src);
      // The first byte gives the expected length, cut short at the first byte that is not a
      // continuation: E4 41 skips 1 byte, so the 'A' survives.
      skip = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (skip > srcLeft) skip = srcLeft;
      for (size_t i = 1; i < skip; ++i) {
        if ((uint8_t(src[i]) & 0xC0) != 0x80) {
          skip = i;
          break;
        }
      }
    }
    out.append(replacement);
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD", true); }

std::string Utf8ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, "?", false); }

std::string Utf8ToGbkDropping(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, "", false); }

const char* GbkText(const char* utf8) {
  static std::mutex mutex;
  // Entries are never erased, which keeps returned pointers valid; std::less<> allows lookup by
  // string_view without building a string.
  static std::map<std::string, std::unique_ptr<std::string>, std::less<>> cache;
  std::lock_guard lock(mutex);
  std::string_view key(utf8 ? utf8 : "");
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(std::string(key), std::make_unique<std::string>(Utf8ToGbk(key))).first;
  return it->second->c_str();
}

size_t GbkCutLength(std::string_view text, size_t maxBytes) {
  text = UpToZero(text);
  size_t i = 0;
  while (i < text.size()) {
    size_t width = GbkIsLeadByte(uint8_t(text[i])) ? 2 : 1;
    // A lead byte with nothing after it is not a character: stop before it.
    if (i + width > text.size() || i + width > maxBytes) break;
    i += width;
  }
  return i;
}

size_t GbkCopyCut(char* dst, size_t dstSize, std::string_view text) {
  if (!dst || dstSize == 0) return 0;
  // One byte is held back for the terminating zero.
  size_t n = GbkCutLength(text, dstSize - 1);
  for (size_t i = 0; i < n; ++i) dst[i] = text[i];
  dst[n] = '\0';
  return n;
}

std::vector<std::string> SplitText(std::string_view text, char separator) {
  text = UpToZero(text);
  std::vector<std::string> fields;
  size_t i = 0;
  auto skipSeparators = [&] {
    while (i < text.size() && text[i] == separator) ++i;
  };
  skipSeparators();
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != separator) {
      // A lead byte followed by a space is no pair, so it advances by 1 and the space still
      // separates.
      const bool pair = GbkIsLeadByte(uint8_t(text[i])) && i + 1 < text.size() && GbkIsTrailByte(uint8_t(text[i + 1]));
      i += pair ? 2 : 1;
    }
    fields.emplace_back(text.substr(start, i - start));
    // "a``b" gives "a", "", "b", and "a``" gives "a", "".
    if (i < text.size() && separator == '`' && i + 1 < text.size() && text[i + 1] == '`') fields.emplace_back();
    skipSeparators();
  }
  return fields;
}
