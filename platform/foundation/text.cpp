/*
 * Reads UTF-8 by code point and hands what needs full Unicode rules to ICU as UTF-16. Measuring,
 * cutting, trimming, validating and the scan in lowercase step through nextCodePoint, so they
 * agree on what an ill-formed sequence is. Pattern calls go through runMatcher, which takes a
 * shared compiled pattern and makes its own matcher. The pattern cache and the transliterator are
 * the only state kept between calls, each behind its own mutex.
 */
#include "platform/foundation/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/foundation/icu_strings.h"

namespace platform::text {
namespace {

// Ill-formed sequences arrive as negative values and so count one unit, like U+FFFD.
std::size_t unitsOf(UChar32 c) { return c > 0xFFFF ? 2 : 1; }

using icu_strings::fromUtf8;
using icu_strings::toUtf8;

// Compiled patterns shared by all threads (a RegexPattern is safe to share; matchers are not).
// Invalid patterns are kept as null so they are not compiled again.
std::shared_ptr<const icu::RegexPattern> compiled(std::string_view pattern) {
    static std::mutex mutex;
    // Allocated once and never destroyed, so threads still running at process exit can go on using
    // it.
    static auto* cache = new std::unordered_map<std::string, std::shared_ptr<const icu::RegexPattern>>();
    constexpr std::size_t kMaxPatterns = 256;

    std::lock_guard lock(mutex);
    if (auto it = cache->find(std::string(pattern)); it != cache->end()) return it->second;
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<const icu::RegexPattern> compiledPattern(icu::RegexPattern::compile(fromUtf8(pattern), 0, status));
    if (U_FAILURE(status)) compiledPattern.reset();
    // A full cache is dropped whole; callers still matching hold their own shared_ptr, so their
    // patterns survive the clear.
    if (cache->size() >= kMaxPatterns) cache->clear();
    cache->emplace(std::string(pattern), compiledPattern);
    return compiledPattern;
}

// Gives `match` a fresh matcher and reports its result. A pattern that did not compile, a matcher
// that could not be made and an error during matching all come out as false.
template <typename Match>
bool runMatcher(std::string_view pattern, std::string_view text, Match match) {
    const auto regex = compiled(pattern);
    if (!regex) return false;
    // The matcher refers to this string and to the pattern without copying them, so both are
    // declared before it and outlive it.
    const icu::UnicodeString input = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(input, status));
    if (U_FAILURE(status)) return false;
    const bool matched = match(*matcher, status);
    return U_SUCCESS(status) && matched;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Requires i < s.size(). At least one byte is consumed even when the sequence is ill-formed, which
// is what lets the callers' loops end.
std::int32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data() + i);
    // Four bytes is the longest UTF-8 sequence, so a window of that size suffices and the 32-bit
    // index stays small however long the text is.
    const std::int32_t window = static_cast<std::int32_t>(std::min<std::size_t>(s.size() - i, 4));
    std::int32_t used = 0;
    UChar32 c;
    U8_NEXT(bytes, used, window, c);
    i += static_cast<std::size_t>(used);
    return c;
}

bool isDecimalDigit(std::int32_t codePoint) {
    // Negative values for ill-formed input also end here, as false, and never reach the ICU
    // lookup.
    if (codePoint < 0x80) return codePoint >= '0' && codePoint <= '9';
    return u_charType(codePoint) == U_DECIMAL_DIGIT_NUMBER;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) units += unitsOf(nextCodePoint(utf8, i));
    return units;
}

// Walks from the start, as UTF-16 offsets cannot be mapped to bytes directly. For "a😀b", from 0
// and length 2 give "a", because the emoji would end at unit 3; from 2 and length 2 give "b",
// because the emoji starts at unit 1.
std::string utf16Substring(std::string_view utf8, std::size_t from, std::size_t length) {
    // Saturates instead of wrapping, so a huge length means "to the end of the text".
    const std::size_t end = length > SIZE_MAX - from ? SIZE_MAX : from + length;
    std::string out;
    std::size_t unit = 0;
    for (std::size_t i = 0; i < utf8.size() && unit < end;) {
        const std::size_t start = i;
        const std::size_t next = unit + unitsOf(nextCodePoint(utf8, i));
        if (unit >= from && next <= end) out.append(utf8.substr(start, i - start));
        unit = next;
    }
    return out;
}

std::string utf16Prefix(std::string_view utf8, std::size_t units) { return utf16Substring(utf8, 0, units); }

std::string trimWhitespaceAndNewlines(std::string_view text) {
    // These starting values leave first >= last when nothing but white space is found, which
    // yields the empty string.
    std::size_t first = text.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const UChar32 c = nextCodePoint(text, i);
        // An ill-formed sequence is not white space, so it is kept and stops the trimming.
        if (c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) continue;
        first = std::min(first, start);
        // Byte offset just past the latest kept character: " a b " ends with first 1 and last 4,
        // giving "a b".
        last = i;
    }
    return first < last ? std::string(text.substr(first, last - first)) : std::string();
}

std::string lowercase(std::string_view text) {
    // Text whose only characters that lower-casing changes are ASCII letters maps byte by byte.
    std::string lower(text);
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z') lower[i] = static_cast<char>(byte - 'A' + 'a');
            ++i;
            continue;
        }
        const UChar32 c = nextCodePoint(text, i);
        // One such character sends the whole original text through ICU, dropping the bytes changed
        // so far, since full mapping can change lengths and depend on neighbouring letters.
        if (c < 0 || u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED))
            return toUtf8(fromUtf8(text).toLower(icu::Locale::getRoot()));
    }
    return lower;
}

std::string uppercase(std::string_view text) { return toUtf8(fromUtf8(text).toUpper(icu::Locale::getRoot())); }

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (nextCodePoint(bytes, i) < 0) return false;
    }
    return true;
}

bool matchesWhole(std::string_view pattern, std::string_view text) {
    return runMatcher(pattern, text, [](icu::RegexMatcher& m, UErrorCode& status) { return m.matches(status); });
}

bool containsMatch(std::string_view pattern, std::string_view text) {
    return runMatcher(pattern, text, [](icu::RegexMatcher& m, UErrorCode& status) { return m.find(status); });
}

std::string percentEncode(std::string_view text, std::string_view unreserved) {
    std::array<bool, 256> keep{};
    for (const char c : unreserved) {
        // Non-ASCII bytes in `unreserved` are ignored, so bytes from 0x80 up are always escaped:
        // "é" becomes "%C3%A9".
        if (static_cast<unsigned char>(c) < 0x80) keep[static_cast<unsigned char>(c)] = true;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (keep[byte]) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs three bytes counting the '%', so "%4" at the end is refused before
        // reading past the text.
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    // Checked on the whole result, because one character may be spread over several escapes, as in
    // "%C3%A9".
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
        parts.emplace_back(text.substr(start, at - start));
    }
    // The rest after the last separator is added even when empty, so "a," gives {"a", ""}.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    // The search resumes behind the match in the source and never looks at inserted text:
    // replacing "aa" by "a" in "aaa" gives "aa", and a `to` containing `from` cannot loop.
    for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out.append(text.substr(start, at - start));
        out.append(to);
    }
    out.append(text.substr(start));
    return out;
}

std::string toLatinAscii(std::string_view text) {
    if (text.empty()) return {};
    static std::mutex mutex;
    // Built once, on the first non-empty text; a failure is kept as null, and later calls then
    // return their text unchanged.
    static std::unique_ptr<icu::Transliterator> transform = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!transform) return std::string(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    {
        // The one transliterator is shared by all threads, so only its use is serialized; the
        // conversions to and from UTF-16 run outside the lock.
        std::lock_guard lock(mutex);
        transform->transliterate(unicode);
    }
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace platform::text
