#include "CmnLib/DataAdditions.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/crypto/crypto.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBytesPerLine = 48;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = makeDecodeTable();

int sextet(char c) { return kDecode[static_cast<unsigned char>(c)]; }

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

bool isBase64Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Encodes one run of bytes onto `out`, padding the last group.
void encodeRun(const std::uint8_t* p, std::size_t n, std::string& out) {
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (const std::size_t rest = n - i; rest > 0) {
        const std::uint32_t v = (p[i] << 16) | (rest == 2 ? p[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
}

// Collects sextets four at a time into bytes; a final group of 2 or 3 gives 1 or 2 bytes.
class SextetSink {
public:
    explicit SextetSink(std::size_t capacity) { out_.reserve(capacity); }
    void add(int value) {
        group_ = (group_ << 6) | static_cast<std::uint32_t>(value);
        if (++count_ == 4) {
            out_.push_back(static_cast<std::uint8_t>(group_ >> 16));
            out_.push_back(static_cast<std::uint8_t>(group_ >> 8));
            out_.push_back(static_cast<std::uint8_t>(group_));
            group_ = 0;
            count_ = 0;
        }
    }
    int remainder() const { return count_; }
    platform::Data finish() {
        if (count_ >= 2) {
            const std::uint32_t v = group_ << (6 * (4 - count_));
            out_.push_back(static_cast<std::uint8_t>(v >> 16));
            if (count_ == 3) out_.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        return std::move(out_);
    }

private:
    platform::Data out_;
    std::uint32_t group_ = 0;
    int count_ = 0;
};

}  // namespace

std::string base64Encoding(const platform::Data& bytes) {
    return base64EncodedUTF8StringWithSeparateLines(bytes, false);
}

std::optional<platform::Data> dataWithBase64EncodedString(std::string_view text) {
    if (!isAscii(text)) return std::nullopt;
    SextetSink sink(text.size() / 4 * 3 + 2);
    for (char c : text) {
        if (isBase64Space(c) || c == '=') continue;
        const int v = sextet(c);
        if (v < 0) return std::nullopt;
        sink.add(v);
    }
    if (sink.remainder() == 1) return std::nullopt;
    return sink.finish();
}

platform::Data dataFromBase64UTF8String(std::string_view text) {
    SextetSink sink(text.size() / 4 * 3 + 2);
    for (char c : text)
        if (const int v = sextet(c); v >= 0) sink.add(v);
    return sink.finish();
}

std::string base64EncodedUTF8String(const platform::Data& bytes) {
    return base64EncodedUTF8StringWithSeparateLines(bytes, true);
}

std::string base64EncodedUTF8StringWithSeparateLines(const platform::Data& bytes, bool separateLines) {
    const std::size_t n = bytes.size();
    const std::size_t fullLines = n / kBytesPerLine;
    const std::size_t breaks = separateLines && n > 0 ? (n - 1) / kBytesPerLine : 0;
    std::string out;
    out.reserve((n + 2) / 3 * 4 + 2 * (separateLines ? fullLines : 0));
    if (n == 0) return out;
    if (!separateLines) {
        encodeRun(bytes.data(), n, out);
        return out;
    }
    for (std::size_t line = 0; line <= breaks; ++line) {
        if (line > 0) out += "\r\n";
        const std::size_t start = line * kBytesPerLine;
        encodeRun(bytes.data() + start, std::min(kBytesPerLine, n - start), out);
    }
    return out;
}

std::string base64EncodedASCIIString(const platform::Data& bytes) {
    return base64Encoding(bytes);
}

std::optional<platform::Data> dataWithBase64ASCIIString(std::string_view text) {
    std::size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const std::string_view body = text.substr(0, text.size() - padding);
    for (char c : body)
        if (sextet(c) < 0) return std::nullopt;   // also rejects every non-ASCII byte
    const std::size_t length = (3 * text.size() - 3 * padding) / 4;
    SextetSink sink(length + 2);
    for (char c : body) sink.add(sextet(c));
    while (sink.remainder() != 0) sink.add(0);   // a missing third or fourth character counts as 0
    platform::Data out = sink.finish();
    out.resize(length);
    return out;
}

std::string toHexString(const platform::Data& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::optional<std::string> stringFromMD5(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string_view bytes = text.substr(0, text.find('\0'));
    return toHexString(platform::crypto::md5(platform::crypto::bytesOf(bytes)));
}
