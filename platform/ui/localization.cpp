#include "localization.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"

namespace platform::ui {

namespace {

// Writes one to four bytes by the size of the code point: 0x4E2D takes the three-byte branch and
// becomes E4 B8 AD. Surrogates are not checked here; Utf16Decoder replaces them before calling.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Joins UTF-16 units into code points (a lone surrogate becomes U+FFFD).
class Utf16Decoder {
public:
    void put(char16_t unit, std::string& out) {
        if (high_) {
            // Takes the pending unit and clears it in one step, so it is used once whichever way
            // the next unit turns out.
            const char16_t high = std::exchange(high_, 0);
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
                return;
            }
            // The pending unit had no partner. The current one is still handled below and may
            // itself start a new pair.
            appendUtf8(out, 0xFFFD);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high_ = unit;
        else
            appendUtf8(out, unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    // Must be called when the units end or other text follows, or a pending high surrogate would
    // be lost or come out after that text.
    void finish(std::string& out) {
        if (std::exchange(high_, 0)) appendUtf8(out, 0xFFFD);
    }

private:
    // A high surrogate waiting for its partner; 0 means none, as a high surrogate is at least
    // 0xD800.
    char16_t high_ = 0;
};

// UTF-8 text of a file's bytes: UTF-16 by its byte-order mark, else UTF-8 (a mark dropped).
std::string decode(const std::string& bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        const bool little = byte(0) == 0xFF;
        std::string out;
        Utf16Decoder decoder;
        // Starts after the two-byte mark; an odd last byte is dropped. In little-endian order the
        // bytes 2D 4E make 0x4E2D.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            decoder.put(static_cast<char16_t>(little ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1)), out);
        decoder.finish(out);
        return out;
    }
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return bytes.substr(3);
    return bytes;
}

// Reads entries of the form key = value; in one pass. at_ moves only forward, and one malformed
// entry rejects the whole text. The view does not own the text, which must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Dictionary> parse() {
        Dictionary entries;
        while (skipSpace()) {
            auto key = token();
            if (!key || !skipSpace()) return std::nullopt;
            std::string value;
            // Indexing is in range because skipSpace returned true, which means at_ stands on a
            // character.
            if (text_[at_] == '=') {
                ++at_;
                if (!skipSpace()) return std::nullopt;
                auto read = token();
                if (!read) return std::nullopt;
                value = std::move(*read);
                if (!skipSpace()) return std::nullopt;
            } else {
                // A key without a value stands for itself: "Done"; maps Done to Done. It is copied
                // because the key is moved into the table below.
                value = *key;
            }
            if (text_[at_] != ';') return std::nullopt;
            ++at_;
            entries.set(std::move(*key), Value(std::move(value)));
        }
        // The loop ends both at the real end and in an unterminated comment; failed_ tells them
        // apart.
        if (failed_) return std::nullopt;
        return entries;
    }

private:
    // Skips blanks and comments; false at the end (or in an unterminated comment).
    bool skipSpace() {
        while (at_ < text_.size()) {
            // The cast matters for UTF-8 bytes above 0x7F: a negative char is not a valid argument
            // to isspace.
            if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                const auto end = text_.find('\n', at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(at_, 2) == "/*") {
                const auto end = text_.find("*/", at_ + 2);
                if (end == std::string_view::npos) {
                    failed_ = true;
                    at_ = text_.size();
                    return false;
                }
                at_ = end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    // A slash counts as part of a word, so a comment written directly after a bare word is read
    // into it.
    static bool isWordChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '$' ||
               c == ':' || c == '/';
    }

    // A quoted string or a bare word.
    std::optional<std::string> token() {
        if (text_[at_] != '"') {
            const std::size_t start = at_;
            while (at_ < text_.size() && isWordChar(text_[at_])) ++at_;
            // No word character here, for instance a stray ';', so there is no token.
            if (at_ == start) return std::nullopt;
            return std::string(text_.substr(start, at_ - start));
        }
        ++at_;
        std::string out;
        Utf16Decoder units;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                units.finish(out);
                return out;
            }
            if (c != '\\') {
                units.finish(out);
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            const char e = text_[at_++];
            if (e == 'u' || e == 'U') {
                if (at_ + 4 > text_.size()) return std::nullopt;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = text_[at_++];
                    if (!std::isxdigit(static_cast<unsigned char>(h))) return std::nullopt;
                    // Adds one hex digit at a time: 4e2d goes 4, 78, 1250, 20013, which is 0x4E2D.
                    unit = static_cast<char16_t>(unit * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                                                  ? h - '0'
                                                                  : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10));
                }
                units.put(unit, out);
                continue;
            }
            units.finish(out);
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case '\'': out += '\''; break;
                default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The table of a file: a property list or a strings text; empty when missing or unreadable.
Dictionary readTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives no bytes, which parse as an empty table.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.rfind("bplist", 0) == 0 || bytes.rfind("<?xml", 0) == 0) {
        const auto value = plist::parse(Data(bytes.begin(), bytes.end()));
        return value && value->isDictionary() ? value->dictionary() : Dictionary();
    }
    return parseStringsTable(decode(bytes)).value_or(Dictionary());
}

}  // namespace

std::optional<Dictionary> parseStringsTable(std::string_view text) { return Parser(text).parse(); }

std::string localizedString(std::string_view key, std::string_view table) {
    static std::mutex mutex;
    // Allocated once and not deleted, so lookups still work while other static objects are being
    // destroyed at exit.
    static auto* tables = new std::map<std::string, Dictionary, std::less<>>();   // by file path
    auto& bundle = Bundle::main();
    const auto path = bundle.pathForResource(table, "strings");
    if (!path) return std::string(key);
    // Held while the file is read too, so two threads asking for a new table don't both read it.
    // The text is copied out before the lock is released.
    std::lock_guard lock(mutex);
    auto it = tables->find(*path);
    // An empty table is cached as well, so a file that failed to parse is not read again and its
    // keys read as themselves.
    if (it == tables->end()) it = tables->emplace(*path, readTable(*path)).first;
    if (const Value* entry = it->second.find(key); entry && entry->isText()) return entry->text();
    return std::string(key);
}

}  // namespace platform::ui
