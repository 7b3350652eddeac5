// Text helpers on ICU for UTF-8 strings: counting and cutting in UTF-16 units (as the platform
// counts characters), trimming, case mapping, validation, regular expressions, percent coding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// Ill-formed UTF-8 counts one unit per ill-formed sequence, as its replacement character would.
std::size_t utf16Length(std::string_view utf8);
// The code point at byte `i` (< size), `i` moved past it; negative for an ill-formed sequence.
std::int32_t nextCodePoint(std::string_view utf8, std::size_t& i);
// A decimal digit of any script (general category Nd), what a regular expression's \d matches.
bool isDecimalDigit(std::int32_t codePoint);
// The code points lying wholly inside the UTF-16 unit range [from, from + length), so a surrogate
// pair is never split: a pair that straddles either end is left out. The range is clamped to the text.
std::string utf16Substring(std::string_view utf8, std::size_t from, std::size_t length);
// At most `units` UTF-16 units from the start, without splitting a pair.
std::string utf16Prefix(std::string_view utf8, std::size_t units);

// Without leading and trailing Unicode white space and line breaks.
std::string trimWhitespaceAndNewlines(std::string_view text);

// Locale-independent full case mapping ("ß" upper-cases to "SS").
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);

// Well-formed UTF-8: no overlong forms, surrogates, or code points above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// ICU regular expressions (the platform's dialect). Compiled patterns are cached. An invalid
// pattern matches nothing.
// Whether the whole text matches, as the predicate "SELF MATCHES %@".
bool matchesWhole(std::string_view pattern, std::string_view text);
// Whether the pattern matches anywhere in the text.
bool containsMatch(std::string_view pattern, std::string_view text);

// RFC 3986 unreserved characters: ASCII letters, digits and "-._~".
inline constexpr std::string_view kUrlUnreserved =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
// Percent-encodes every byte of the UTF-8 text except the ASCII characters in `unreserved`, with
// upper-case hexadecimal digits ("a b/" -> "a%20b%2F").
std::string percentEncode(std::string_view text, std::string_view unreserved = kUrlUnreserved);
// Decodes every "%XX" escape ("+" is left as is). nullopt when an escape is malformed or the
// result is not valid UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// Splits at every occurrence of `separator` (non-empty); "" gives {""}, "a,,b" gives {"a", "", "b"}.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// Replaces every occurrence of `from` (non-empty; an empty one changes nothing), left to right.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// The text in Latin letters without accents ("Any-Latin; Latin-ASCII" of ICU): "张三" gives
// "zhang san". Empty for an empty text; the text itself when the transform is not available.
std::string toLatinAscii(std::string_view text);

}  // namespace platform::text
