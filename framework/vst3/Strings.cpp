/*
 * Turns text between UTF-8 and the 16-bit units of fixed-size fields. Going out, ToUTF16 lets
 * Decode split the text into code points, then stores one unit or a surrogate pair for each;
 * coming back, FromUTF16 joins pairs and has Encode append the bytes. CopyText moves plain bytes
 * without decoding them.
 */
#include "Strings.h"

#include <cstring>
#include <vector>

namespace Steinberg {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of a UTF-8 text.
std::vector<char32_t> Decode(const std::string& text) {
  std::vector<char32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char lead = s[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // The top bits of the lead byte tell how many bytes follow: 0xE2 >> 4 is 14, so two. A stray
    // continuation byte such as 0x82 gets 0 and is invalid.
    const int extra = (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 0;
    char32_t cp = lead & (0x3F >> extra);
    bool valid = extra > 0 && i + extra < n;
    for (int k = 1; valid && k <= extra; ++k) {
      valid = (s[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0, below the 0x80 that a two-byte sequence must
    // reach.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    valid = valid && cp >= kSmallest[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    out.push_back(valid ? cp : kReplacement);
    // A bad sequence gives up just one byte, so a valid character right behind it is still read. A
    // text ending in E2 82 yields two U+FFFD.
    i += valid ? extra + 1 : 1;
  }
  return out;
}

void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void CopyText(char* field, size_t size, const char* text) {
  if (size == 0) return;
  std::memset(field, 0, size);
  if (text) std::memcpy(field, text, strnlen(text, size - 1));
}

void ToUTF16(int16_t* field, size_t size, const std::string& text) {
  if (size == 0) return;
  std::memset(field, 0, size * sizeof(int16_t));
  size_t used = 0;
  for (char32_t cp : Decode(text)) {
    const size_t units = cp >= 0x10000 ? 2 : 1;
    // One unit stays free for the terminator. A pair that does not fit ends the text, even if one
    // unit is left.
    if (used + units > size - 1) break;
    if (units == 2) {
      cp -= 0x10000;
      // U+1F600 leaves 0xF600 here, stored as D83D and DE00.
      field[used++] = static_cast<int16_t>(0xD800 | (cp >> 10));
      field[used++] = static_cast<int16_t>(0xDC00 | (cp & 0x3FF));
    } else {
      field[used++] = static_cast<int16_t>(cp);
    }
  }
}

std::string FromUTF16(const int16_t* text, size_t size) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; i < size && text[i] != 0; ++i) {
    // Widened through uint16_t, because D83D is negative as int16_t and would sign-extend out of
    // the surrogate range.
    const char32_t unit = static_cast<uint16_t>(text[i]);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const char32_t next = i + 1 < size ? static_cast<uint16_t>(text[i + 1]) : 0;
    if (high && next >= 0xDC00 && next <= 0xDFFF) {
      Encode(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), out);
      ++i;
    } else {
      Encode(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit, out);
    }
  }
  return out;
}

}  // namespace Steinberg
