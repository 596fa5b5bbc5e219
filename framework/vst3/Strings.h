#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Texts of the VST3 records: fixed-size fields, always zero-terminated, with
// the rest of the field zero. Texts that do not fit are cut.
namespace Steinberg {

// Copies `text` (null reads as empty) into a char field of `size` bytes.
void CopyText(char* field, size_t size, const char* text);

// Writes UTF-8 `text` as UTF-16 into a field of `size` units. A sequence that
// is not valid UTF-8 becomes U+FFFD; a character never is cut in half.
void ToUTF16(int16_t* field, size_t size, const std::string& text);

// Reads a zero-terminated UTF-16 text of at most `size` units as UTF-8.
// An unpaired surrogate becomes U+FFFD.
std::string FromUTF16(const int16_t* text, size_t size);

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  CopyText(field, N, text);
}
template <size_t N>
void ToUTF16(int16_t (&field)[N], const std::string& text) {
  ToUTF16(field, N, text);
}

}  // namespace Steinberg
