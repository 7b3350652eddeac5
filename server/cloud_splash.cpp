// The service's publications on its web host: the splash configuration document
// "/include/splash/splashconfig.xml", one image document per entry, and the splash images (PNGs
// drawn here) with their MD5 digests; the accounts' head pictures ("/include/portrait/<login>.png"),
// the two promotion pages the phone frame opens (free traffic, the 10 TB offer) and the icon of the
// start-up advertisement. Addresses in the documents name the host the request came to.
#include "server/cloud_service.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

namespace {

// Fixed texts written into the configuration document: kStamp as its lastupdated value, kStart and
// kEnd as the period of its single entry. Being constants, they are the same in each answer.
constexpr const char* kStamp = "2026-12-01 08:00:00";
constexpr const char* kStart = "2026-01-01 00:00:00";
constexpr const char* kEnd = "2036-12-31 23:59:59";

struct SplashImage {
    const char* key;
    int width;
    int height;
};

// An image's position here is its number elsewhere: png(), imageDocument and splashRoutes all
// count through this table, so a new row gets its picture, its XML element and its route without
// further code. The key is used both as an element name and as a file name, so it must be valid in
// both places.
constexpr std::array<SplashImage, 4> kImages{{
    {"iPhoneUrl_2x568", 160, 284},
    {"iPhoneUrl_2x", 160, 240},
    {"iPadPortraitUrl", 192, 256},
    {"iPadLandscapeUrl", 256, 192},
}};

// Table-driven CRC-32 as PNG uses it. The table is built once, on the first call. Bytes before
// "from" are left out, so a chunk can be summed in place inside the growing file.
std::uint32_t crc32(const std::string& bytes, std::size_t from) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// PNG and the zlib trailer want the most significant byte first: 160 becomes 00 00 00 a0.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Appends one PNG chunk. The length counts the data alone, while the checksum covers the type and
// the data. The type must have at least four characters, since exactly four are copied.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, so that the checksum begins at the type.
    const auto start = png.size();
    png.append(type, 4);
    png += data;
    put32(png, crc32(png, start));
}

// A zlib stream of stored (uncompressed) blocks.
std::string zlibStored(const std::string& raw) {
    std::string out{"\x78\x01", 2};
    // The two halves of the Adler-32 checksum over the uncompressed bytes. For the single byte 97
    // both end as 98, giving 0x00620062.
    std::uint32_t a = 1, b = 0;
    for (const char ch : raw) {
        a = (a + static_cast<std::uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, as its length field has 16 bits. The 160 by 284
    // image has 284 * (1 + 480) = 136604 raw bytes and becomes blocks of 65535, 65535 and 5534.
    // The test for zero lets empty input through once, since a stream needs a final block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(65535, raw.size() - at));
        // The lowest bit marks the last block; the zero bits above it select the stored type.
        out.push_back(at + length >= raw.size() ? 1 : 0);
        // Length and then its complement, each low byte first: 5534 (0x159e) is written 9e 15 61
        // ea.
        out.push_back(static_cast<char>(length & 0xff));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xff));
        out.push_back(static_cast<char>((~length >> 8) & 0xff));
        out.append(raw, at, length);
        if (raw.empty()) break;
    }
    put32(out, (b << 16) | a);
    return out;
}

// A blue gradient with a white band across the middle: the demo account's splash.
std::string drawPng(const SplashImage& image) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);   // no filter
        // Both limits are exclusive and rounded down: for a height of 284 they are 113 and 170, so
        // rows 114 to 169 are white.
        const bool band = y > image.height * 2 / 5 && y < image.height * 3 / 5;
        for (int x = 0; x < image.width; ++x) {
            // Shade stays below 255, so red reaches at most 82, green 173 and blue 254, and each
            // fits its byte.
            const int shade = 255 * y / image.height;
            raw.push_back(static_cast<char>(band ? 255 : 40 + shade / 6));
            raw.push_back(static_cast<char>(band ? 255 : 110 + shade / 4));
            raw.push_back(static_cast<char>(band ? 255 : 200 + (x * 55) / image.width));
        }
    }
    std::string png{"\x89PNG\r\n\x1a\n", 8};
    std::string header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    // The explicit length keeps the zero bytes, which would otherwise end the literal early.
    header += std::string{"\x08\x02\x00\x00\x00", 5};   // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    return png;
}

// All the images are drawn on the first call and kept for the life of the program, so the returned
// reference stays valid. The index is not checked and must be below kImages.size().
const std::string& png(std::size_t index) {
    static const auto images = [] {
        std::vector<std::string> all;
        for (const auto& image : kImages) all.push_back(drawPng(image));
        return all;
    }();
    return images[index];
}

// MD5 yields 16 bytes, hence 32 lower-case digits; the high half of each byte comes first, so 0x3f
// gives "3f".
std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 15]);
    }
    return text;
}

std::string hostUrl(const Call& call) { return "http://" + call.request.get_header_value("Host"); }

constexpr const char* kPromotionHtmlType = "text/html; charset=utf-8";
constexpr const char* kPromotionPngType = "image/png";

std::string promotionPage(const char* title, const char* text) {
    return std::string("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title +
           "</title></head>\n<body><h1>" + title + "</h1><p>" + text + "</p></body></html>\n";
}


std::string configDocument(Call& call) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<splashconfigs>\n  <lastupdated>") + kStamp +
           "</lastupdated>\n  <splashconfig>\n    <url>" + hostUrl(call) +
           "/include/splash/splash1.xml</url>\n    <start>" + kStart + "</start>\n    <end>" + kEnd +
           "</end>\n  </splashconfig>\n</splashconfigs>\n";
}

// The digest is taken from the same cached bytes that the image route serves, so the two agree.
std::string imageDocument(Call& call) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<splash>\n";
    for (std::size_t i = 0; i < kImages.size(); ++i)
        xml += std::string("  <") + kImages[i].key + " md5=\"" + md5Hex(png(i)) + "\">" + hostUrl(call) +
               "/include/splash/images/" + kImages[i].key + ".png</" + kImages[i].key + ">\n";
    return xml + "</splash>\n";
}

}  // namespace

// Draws afresh on each call, unlike png(). With a band and a height of 100, rows 41 to 59 are
// white.
std::string plainPng(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool band) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);   // no filter
        const bool white = band && y > height * 2 / 5 && y < height * 3 / 5;
        for (int x = 0; x < width; ++x) {
            raw.push_back(static_cast<char>(white ? 255 : red));
            raw.push_back(static_cast<char>(white ? 255 : green));
            raw.push_back(static_cast<char>(white ? 255 : blue));
        }
    }
    std::string png{"\x89PNG\r\n\x1a\n", 8};
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string{"\x08\x02\x00\x00\x00", 5};   // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    return png;
}

// Only an address starting with a slash gets the host in front; others, the empty one included,
// come back unchanged.
std::string hostAddress(const Call& call, const std::string& address) {
    return address.starts_with('/') ? hostUrl(call) + address : address;
}

std::vector<Route> splashRoutes(CloudService&) {
    std::vector<Route> routes{
        {"GET", "/include/splash/splashconfig.xml", Access::open, configDocument, false},
        {"GET", "/include/splash/splash1.xml", Access::open, imageDocument, false},
    };
    for (std::size_t i = 0; i < kImages.size(); ++i)
        routes.push_back({"GET", std::string("/include/splash/images/") + kImages[i].key + ".png", Access::open,
                          [i](Call&) { return png(i); }, false});
    return routes;
}

std::vector<Route> promotionRoutes(CloudService&) {
    return {
        {"GET", "/include/portrait/demo.png", Access::open,
         [](Call&) { return plainPng(96, 96, 240, 150, 60, false); }, false, kPromotionPngType},
        {"GET", "/include/portrait/friend.png", Access::open,
         [](Call&) { return plainPng(96, 96, 90, 170, 110, false); }, false, kPromotionPngType},
        {"GET", "/include/ad/advertisement2.png", Access::open,
         [](Call&) { return plainPng(100, 100, 230, 70, 60, true); }, false, kPromotionPngType},
        {"GET", "/zhuanti/liuliang2014/wap/index.html", Access::open,
         [](Call&) { return promotionPage("赠送流量", "分享云盘给好友，双方都可获赠手机流量。"); }, false,
         kPromotionHtmlType},
        {"GET", "/zhuanti/10T/index.jsp", Access::open,
         [](Call&) { return promotionPage("10T免费空间", "登录客户端即可领取10T免费空间。"); }, false,
         kPromotionHtmlType},
    };
}

}  // namespace emu
