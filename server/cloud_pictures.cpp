/*
 * Serves small pictures over HTTP from two sources: a fixed table of generated PNG, JPEG and GIF
 * images, and stored files fetched through a callback, then decoded, shrunk and sent as JPEG.
 * install() registers one route per path prefix; answer() takes thumbnail paths and applies the
 * per-path controls (drop, stall, wrong body, status), while answerStoredPicture() takes
 * stored-picture paths. Both share scaledStoredPicture() and sendBody(). The controls, counters,
 * flags and source sit behind mutex_, which is held just long enough to copy or change them, so
 * decoding and the source callback run unlocked.
 */
#include "server/cloud_pictures.h"
#include "server/media_attributes.h"

#include <httplib.h>

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <array>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "platform/media/video_frames.h"

namespace emu {
namespace {

struct PictureRgb {
    std::uint8_t r, g, b;
};

constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 90;
constexpr int kGifWidth = 60;
constexpr int kGifHeight = 40;
constexpr const char* kNonPictureBody = "<html><body>not a picture</body></html>";

std::string encodePicturePng(PictureRgb colour) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, 255});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPictureWidth;
    image.height = kPictureHeight;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and reports the needed length in size. The row
    // stride of 0 means tightly packed rows, here 120 * 4 = 480 bytes each.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot encode the PNG picture");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot encode the PNG picture");
    // The second call sets size to the bytes really written, so any excess from the first answer
    // is trimmed.
    out.resize(size);
    return out;
}

// Defined below: the JPEG of an RGB picture at a quality.
struct ScaledRgb;
std::string encodeStoredJpeg(const ScaledRgb& picture, int quality);

std::string encodePictureJpeg(PictureRgb colour);

// The write callback of giflib. UserData is the string pointer handed to EGifOpen; returning fewer
// bytes than count would be taken as a write failure.
int appendGifBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

// One frame per colour, each shown `delayCentiseconds`; `loops` 0 writes no looping extension.
std::string encodePictureGif(const std::vector<PictureRgb>& frames, int delayCentiseconds, int loops) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    if (!gif) throw std::runtime_error("cannot encode the GIF picture");
    // A frame's index doubles as its palette index, so four entries cover up to four frames.
    // Entries without a frame stay black, because giflib wants a colour count that is a power of
    // two.
    std::array<GifColorType, 4> palette{};
    for (std::size_t i = 0; i < frames.size() && i < palette.size(); ++i)
        palette[i] = {frames[i].r, frames[i].g, frames[i].b};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
    EGifSetGifVersion(gif, true);
    // From here on `ok` carries the first failure past the remaining steps, so the handle and the
    // colour map are still released below.
    bool ok = map && EGifPutScreenDesc(gif, kGifWidth, kGifHeight, 2, 0, map) == GIF_OK;
    if (ok && loops > 0) {
        // Sub-block id 1, then the loop count with its low byte first: 2 loops give {1, 2, 0}, 300
        // give {1, 44, 1}.
        const GifByteType loop[] = {1, static_cast<GifByteType>(loops & 0xff), static_cast<GifByteType>(loops >> 8)};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        // The control block applies to the image that follows it, so it is written anew before
        // each frame. A delay of 10 is a tenth of a second.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, delayCentiseconds, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, kGifWidth, kGifHeight, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(kGifWidth, static_cast<GifPixelType>(i));
        for (int y = 0; ok && y < kGifHeight; ++y) ok = EGifPutLine(gif, row.data(), kGifWidth) == GIF_OK;
    }
    // Closing writes the GIF trailer through appendGifBytes, so `out` is complete only after this
    // call. It runs after a failure too, since it releases the handle.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("cannot encode the GIF picture");
    return out;
}

struct PictureEntry {
    const char* name;
    const char* mimeType;
    std::string bytes;
};

const std::vector<PictureEntry>& pictureTable() {
    // Built once, on first use, and never changed afterwards. Pointers and references to its
    // entries therefore stay valid while requests on several threads read them without a lock.
    static const std::vector<PictureEntry> table = {
        {"photo.png", "image/png", encodePicturePng({220, 40, 40})},
        {"photo.jpg", "image/jpeg", encodePictureJpeg({40, 80, 220})},
        {"twice.gif", "image/gif", encodePictureGif({{0, 200, 0}, {240, 220, 0}}, 10, 2)},
        {"still.gif", "image/gif", encodePictureGif({{200, 0, 200}}, 0, 0)},
    };
    return table;
}

const PictureEntry* findPicture(std::string_view name) {
    const auto& table = pictureTable();
    const auto it = std::find_if(table.begin(), table.end(), [&](const PictureEntry& p) { return p.name == name; });
    return it == table.end() ? nullptr : &*it;
}

// The picture of "/thumbnail/<key>/<picture>"; none for any other path.
const PictureEntry* pictureOfPath(std::string_view path) {
    if (!path.starts_with(kThumbnailPathPrefix)) return nullptr;
    path.remove_prefix(std::string_view(kThumbnailPathPrefix).size());
    const auto slash = path.find('/');
    // An empty key and a path without a picture part are both turned away. The rest after the
    // slash must equal a table name exactly, so a further slash finds nothing.
    if (slash == 0 || slash == std::string_view::npos) return nullptr;
    const auto key = path.substr(0, slash);
    // A key such as "12-small-abc" passes, "a.b" does not. The lambda takes unsigned char because
    // std::isalnum is undefined for negative values.
    const bool keyOk = std::all_of(key.begin(), key.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
    return keyOk ? findPicture(path.substr(slash + 1)) : nullptr;
}

// Decodes a JPEG at the largest libjpeg reduction (1/1 to 1/8) and then nearest-neighbour scales it
// so that its longer side is at most `side`; RGB rows. Empty when the bytes are no JPEG.
struct ScaledRgb {
    int width = 0, height = 0;
    // Tightly packed, width * height * 3 bytes without row padding. An empty vector is how the
    // decoders report failure.
    std::vector<std::uint8_t> rgb;
};

struct StoredJpegErrors {
    // Must stay the first member: libjpeg hands back a pointer to the manager, and storedJpegFail
    // casts it to the whole struct to reach the jump buffer.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its standard handler ends the process. The
// jump leads back to the setjmp in decodeStoredJpeg, so broken bytes cost one picture instead.
void storedJpegFail(j_common_ptr info) { longjmp(reinterpret_cast<StoredJpegErrors*>(info->err)->jump, 1); }

ScaledRgb scaledRgb(const std::vector<std::uint8_t>& decoded, int w, int h, int side);

ScaledRgb decodeStoredJpeg(const std::string& bytes, int side) {
    jpeg_decompress_struct info{};
    StoredJpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = storedJpegFail;
    // Set before the decompressor is created, since creating it can already fail. The zeroed info
    // lets jpeg_destroy_decompress cope with a half-made object.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    // Doubles the reduction while the longer side stays at or above `side`, leaving the exact fit
    // to scaledRgb. For 4000 pixels and side 600: 2000 and 1000 are still enough, 500 is not, so
    // the reduction is 4 and 1000 pixels are decoded.
    const unsigned longer = std::max(info.image_width, info.image_height);
    unsigned denom = 1;
    while (denom < 8 && longer / (denom * 2) >= static_cast<unsigned>(side)) denom *= 2;
    // The scale and colour space count only if set after the header is read and before
    // decompression starts. output_width and output_height are then the reduced sizes, not those
    // of the file.
    info.scale_num = 1;
    info.scale_denom = denom;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    std::vector<std::uint8_t> decoded(static_cast<std::size_t>(w) * h * 3);
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and places the
    // next row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.data() + static_cast<std::size_t>(info.output_scanline) * w * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return scaledRgb(decoded, w, h, side);
}

// A stored PNG (the screenshots of the demo account), its longer side at most `side`; empty when
// the bytes are no PNG.
ScaledRgb decodeStoredPng(const std::string& bytes, int side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    // Reading the header filled in the file's own format; asking for RGB must come before
    // PNG_IMAGE_SIZE, which computes the buffer length from this field.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> decoded(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return scaledRgb(decoded, static_cast<int>(image.width), static_cast<int>(image.height), side);
}

// A stored video's first frame, its longer side at most `side`; empty when the bytes hold no
// decodable video stream.
ScaledRgb decodeStoredVideoFrame(const std::string& bytes, int side) {
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const platform::VideoFrame frame = platform::decodeVideoFrame(data, static_cast<std::int64_t>(bytes.size()), 0);
    if (!frame.image) return {};
    const platform::PixelBuffer pixels = frame.image.pixels();
    if (pixels.width <= 0 || pixels.height <= 0) return {};
    // A video frame is opaque: its premultiplied RGBA is plain RGB with alpha.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(pixels.width) * pixels.height * 3);
    // Copies three bytes of every four, dropping alpha, and stops before an incomplete last pixel.
    for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) rgb.insert(rgb.end(), {pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]});
    return scaledRgb(rgb, pixels.width, pixels.height, side);
}

// Needs w and h of at least 1 and w * h * 3 bytes of input. Both sides share one factor, so the
// proportions hold apart from rounding down.
ScaledRgb scaledRgb(const std::vector<std::uint8_t>& decoded, int w, int h, int side) {
    ScaledRgb out;
    // Capped at 1, so a picture smaller than `side` keeps its size. 400x200 with side 200 gives
    // 0.5 and 200x100.
    const double factor = std::min(1.0, static_cast<double>(side) / std::max(w, h));
    out.width = std::max(1, static_cast<int>(w * factor));
    // A very flat picture would round down to nothing: 1000x2 at side 120 gives a height of 0.24,
    // raised to 1.
    out.height = std::max(1, static_cast<int>(h * factor));
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Maps each output pixel back to a source pixel; at factor 0.5, x 199 reads column
            // 398. The clamp keeps rounding in the division from reaching past the last column or
            // row.
            const int sx = std::min(w - 1, static_cast<int>(x / factor)), sy = std::min(h - 1, static_cast<int>(y / factor));
            std::copy_n(&decoded[(static_cast<std::size_t>(sy) * w + sx) * 3], 3,
                        &out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3]);
        }
    return out;
}

// The picture must not be empty: this encoder keeps libjpeg's standard error handling, which ends
// the process on an error such as a zero side. scaledStoredPicture drops empty pictures before
// calling it.
std::string encodeStoredJpeg(const ScaledRgb& picture, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows the output itself. The final
    // pointer and size are known after jpeg_finish_compress, and destroying the compressor does
    // not free the buffer, hence the std::free below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that must be set first; it also resets the
    // quality, so jpeg_set_quality must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(picture.rgb.data()) + static_cast<std::size_t>(info.next_scanline) * picture.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The picture as it was taken: turned by an EXIF orientation (1 to 8; others leave it as it is).
ScaledRgb turnedUpright(const ScaledRgb& in, int orientation) {
    if (orientation < 2 || orientation > 8 || in.rgb.empty()) return in;
    const int w = in.width, h = in.height;
    const bool across = orientation >= 5;   // the sides swap
    ScaledRgb out{across ? h : w, across ? w : h, std::vector<std::uint8_t>(in.rgb.size())};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Works backwards: for each output pixel it finds the source pixel. With orientation
            // 6, a 4x2 picture becomes 2x4; output (0,0) reads source (0,1) and output (1,3) reads
            // (3,0), a quarter turn clockwise. Orientation 8 turns the other way, 3 is a half
            // turn, and 2, 4, 5 and 7 include a mirroring.
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: break;
            }
            std::copy_n(&in.rgb[(static_cast<std::size_t>(sy) * w + sx) * 3], 3,
                        &out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3]);
        }
    return out;
}

std::string encodePictureJpeg(PictureRgb colour) {
    ScaledRgb picture{kPictureWidth, kPictureHeight, {}};
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) picture.rgb.insert(picture.rgb.end(), {colour.r, colour.g, colour.b});
    return encodeStoredJpeg(picture, 90);
}

}  // namespace

// Builds the table up front, so an encoding failure is thrown here and not during a request.
Pictures::Pictures() { pictureTable(); }

// The longest side in pixels for a size name. The upright prefix does not change it and is
// stripped by recursion. 0 means an unknown size, which scaledStoredPicture declines without
// asking the source.
int Pictures::storedPictureSide(const std::string& size) {
    if (size.starts_with(kUprightSizePrefix)) return storedPictureSide(size.substr(std::string_view(kUprightSizePrefix).size()));
    if (size == "small") return 120;
    if (size == "max600") return 600;
    if (size == "large") return 960;
    if (size == "medium") return 200;
    return 0;
}

void Pictures::setStoredPictureSource(StoredPictureSource source) {
    std::lock_guard lock(mutex_);
    storedSource_ = std::move(source);
}

void Pictures::setOmitContentLength(bool on) {
    std::lock_guard lock(mutex_);
    omitContentLength_ = on;
}

void Pictures::sendBody(httplib::Response& response, const std::string& bytes, const char* mimeType) {
    bool chunked = false;
    {
        std::lock_guard lock(mutex_);
        chunked = omitContentLength_;
    }
    if (!chunked) {
        response.set_content(bytes, mimeType);
        return;
    }
    // The provider runs after the handler has returned, when the caller's bytes may be gone, so
    // the lambda shares ownership of a copy.
    auto body = std::make_shared<std::string>(bytes);
    response.set_chunked_content_provider(mimeType, [body](std::size_t offset, httplib::DataSink& sink) {
        // A body of 10000 bytes goes out as 4096, 4096 and 1808; the call at offset 10000 then
        // ends the stream. An empty body ends at once.
        if (offset < body->size()) {
            const std::size_t n = std::min<std::size_t>(4096, body->size() - offset);
            sink.write(body->data() + offset, n);
        } else {
            sink.done();
        }
        return true;
    });
}

// A file id of decimal digits; none for other text.
static std::optional<std::int64_t> storedPictureId(std::string_view text) {
    // Any number of 18 digits fits in 64 signed bits, so std::stoll cannot overflow. Signs and
    // spaces are rejected as well.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoll(std::string(text));
}

std::optional<std::string> Pictures::scaledStoredPicture(std::int64_t fileId, const std::string& token,
                                                         const std::string& size, bool& refused) {
    StoredPictureSource source;
    {
        std::lock_guard lock(mutex_);
        // Copied so the callback runs without the mutex: a slow source does not hold up other
        // requests, and replacing it meanwhile does not disturb this call.
        source = storedSource_;
    }
    const int side = storedPictureSide(size);
    const auto stored = source && side > 0 ? source(fileId, token) : std::nullopt;
    // Tells the two kinds of empty result apart. It is true when the size is known but the source
    // is unset or gave nothing, and false for an unknown size or bytes that cannot be decoded.
    refused = side > 0 && !stored;
    ScaledRgb scaled;
    if (stored) {
        // The leading bytes choose the decoder, not a name or declared type; whatever is neither
        // PNG nor JPEG is tried as video.
        if (stored->starts_with("\x89PNG")) scaled = decodeStoredPng(*stored, side);
        else if (stored->starts_with("\xff\xd8")) scaled = decodeStoredJpeg(*stored, side);
        else scaled = decodeStoredVideoFrame(*stored, side);
        // Turning after scaling moves fewer pixels, and swapping the sides leaves the longer one
        // within the limit. The orientation is read from the stored bytes, as the decoded pixels
        // no longer carry it.
        if (size.starts_with(kUprightSizePrefix) && stored->starts_with("\xff\xd8"))
            scaled = turnedUpright(scaled, exifOrientation(*stored));
    }
    if (scaled.rgb.empty()) return std::nullopt;
    return encodeStoredJpeg(scaled, 85);
}

// Must match the parsing in answer(): file 12, size "small" and token "abc" give the key
// "12-small-abc". The picture has to be a name from the table, or the path gets a 404.
std::string storedThumbnailPath(const std::string& token, std::int64_t fileId, const std::string& size,
                                const std::string& picture) {
    return kThumbnailPathPrefix + std::to_string(fileId) + "-" + size + "-" + token + "/" + picture;
}

// Here the token follows the id directly and the size is the file name, as in "12-abc/small.jpg",
// which answerStoredPicture takes apart.
std::string storedPicturePathOf(const std::string& token, std::int64_t fileId, const std::string& size) {
    return kStoredPicturePathPrefix + std::to_string(fileId) + "-" + token + "/" + size + ".jpg";
}

void Pictures::answerStoredPicture(const httplib::Request& request, httplib::Response& response) {
    {
        std::lock_guard lock(mutex_);
        ++requestCounts_[request.path];
    }
    // "<file id>-<token>/<size>.jpg"
    std::string_view rest(request.path);
    rest.remove_prefix(std::string_view(kStoredPicturePathPrefix).size());
    const auto slash = rest.find('/');
    // Searched only before the slash, so a dash in the size name is not mistaken for the
    // separator.
    const auto dash = rest.substr(0, slash).find('-');
    std::optional<std::string> scaled;
    // Stays true when the path cannot be parsed, so a malformed address gets 403 rather than 404.
    bool refused = true;
    if (slash != std::string_view::npos && dash != std::string_view::npos && rest.ends_with(".jpg")) {
        // For "12-abc/small.jpg" the slash is at 6 and the length 16, so 16 - 6 - 1 - 4 = 5
        // characters remain: "small".
        const std::string size(rest.substr(slash + 1, rest.size() - slash - 1 - 4));
        const std::string token(rest.substr(dash + 1, slash - dash - 1));
        if (const auto id = storedPictureId(rest.substr(0, dash))) scaled = scaledStoredPicture(*id, token, size, refused);
    }
    if (!scaled) {
        response.status = refused ? 403 : 404;
        response.set_content(refused ? "Forbidden" : "Not Found", "text/plain");
        return;
    }
    sendBody(response, *scaled, "image/jpeg");
}

Pictures::~Pictures() = default;

// Both possible results are static, so the reference stays valid; an unknown name yields an empty
// string.
const std::string& Pictures::bytes(const std::string& picture) {
    static const std::string none;
    const PictureEntry* entry = findPicture(picture);
    return entry ? entry->bytes : none;
}

void Pictures::install(httplib::Server& server) {
    {
        std::lock_guard lock(mutex_);
        // Clears an earlier stopping(), so stalls can wait again. The handlers below capture
        // `this`, so the object must outlive the server's use of them.
        stopping_ = false;
    }
    server.Get(std::string(kThumbnailPathPrefix) + ".*",
               [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
    server.Get(std::string(kStoredPicturePathPrefix) + ".*",
               [this](const httplib::Request& request, httplib::Response& response) {
                   answerStoredPicture(request, response);
               });
}

// Wakes the stalled requests, which then answer 503. Until the next install(), a new stall also
// ends at once with 503.
void Pictures::stopping() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
}

void Pictures::answer(const httplib::Request& request, httplib::Response& response) {
    bool fail = false, stall = false, nonPicture = false;
    int status = 0;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        ++requestCounts_[request.path];
        if (const auto it = controls_.find(request.path); it != controls_.end()) {
            Controls& held = it->second;
            // A drop goes before a stall and each request uses up at most one: with both counts at
            // 1, the first request is dropped and the second stalls.
            fail = held.failNext > 0;
            stall = !fail && held.stallNext > 0;
            if (fail) --held.failNext;
            if (stall) --held.stallNext;
            nonPicture = held.nonPicture;
            status = held.status;
        }
        // Read under the same lock that uses up the stall, so a releaseStalls() arriving before
        // the wait begins is still noticed.
        generation = releases_;
    }
    // Looked up after the bookkeeping, so a request that ends in 404 has still been counted and
    // has used up its control.
    const PictureEntry* picture = pictureOfPath(request.path);
    if (!picture) {
        response.status = 404;
        response.set_content("Not Found", "text/plain");
        return;
    }
    if (fail) {
        // The head goes out, then the connection drops before any byte of the body.
        response.set_content_provider(picture->bytes.size(), picture->mimeType,
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    // A released request carries on with the settings copied before the stall; changes made while
    // it waited do not affect it.
    if (stall && !waitWhileStalled(generation)) {
        response.status = 503;
        return;
    }
    // Comes before the status override, which therefore has no effect on a path that has both.
    if (nonPicture) {
        response.set_content(kNonPictureBody, "text/html");
        return;
    }
    response.status = status > 0 ? status : 200;
    // "<file id>-<size>-<token>": the stored picture scaled, when it is a JPEG; a stored picture's
    // address without its own token is refused.
    std::string_view key(request.path);
    // pictureOfPath has already accepted this path, so the prefix and the slash are known to be
    // there.
    key.remove_prefix(std::string_view(kThumbnailPathPrefix).size());
    key = key.substr(0, key.find('/'));
    if (const auto dash = key.find('-'); dash != std::string_view::npos)
        if (const auto id = storedPictureId(key.substr(0, dash))) {
            const std::string_view rest = key.substr(dash + 1);
            // Splitting at the last dash turns "small-abc" into size "small" and token "abc".
            // Without a second dash the whole rest is the size and the token is empty.
            const auto second = rest.rfind('-');   // the token has none; an upright size has one
            const std::string size(rest.substr(0, second));
            const std::string token(second == std::string_view::npos ? std::string_view() : rest.substr(second + 1));
            bool refused = false;
            if (const auto scaled = scaledStoredPicture(*id, token, size, refused)) {
                sendBody(response, *scaled, "image/jpeg");
                return;
            }
            if (refused) {
                response.status = 403;
                response.set_content("Forbidden", "text/plain");
                return;
            }
        }
    // Reached for keys without a numeric id, and also when the size is unknown or the stored bytes
    // cannot be decoded: the table picture named in the path is sent instead.
    sendBody(response, picture->bytes, picture->mimeType);
}

bool Pictures::waitWhileStalled(std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    ++stalled_;
    // Waits for the release counter to move on from the value the request saw, or for shutdown.
    // The mutex is free during the wait, so other requests proceed.
    released_.wait(lock, [&] { return releases_ != generation || stopping_; });
    --stalled_;
    // Shutdown wins even if a release came at the same time.
    return !stopping_;
}

int Pictures::stalledCount() const {
    std::lock_guard lock(mutex_);
    return stalled_;
}

// Replaces the remaining count instead of adding to it; zero or less cancels it. The path must
// equal the full request path, and only answer() consults these controls.
void Pictures::failNext(const std::string& path, int count) {
    std::lock_guard lock(mutex_);
    controls_[path].failNext = std::max(0, count);
}

void Pictures::stallNext(const std::string& path, int count) {
    std::lock_guard lock(mutex_);
    controls_[path].stallNext = std::max(0, count);
}

void Pictures::releaseStalls() {
    {
        std::lock_guard lock(mutex_);
        // A counter rather than a flag: it frees the requests already stalled, while a later one
        // records the new value and waits for the next release.
        ++releases_;
    }
    released_.notify_all();
}

// Stays in force until switched off, unlike the counted controls.
void Pictures::answerNonPicture(const std::string& path, bool on) {
    std::lock_guard lock(mutex_);
    controls_[path].nonPicture = on;
}

// The picture is still sent as the body; a status of 0 or less restores 200.
void Pictures::answerStatus(const std::string& path, int status) {
    std::lock_guard lock(mutex_);
    controls_[path].status = status;
}

int Pictures::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = requestCounts_.find(path);
    return it == requestCounts_.end() ? 0 : it->second;
}

// Forgets the counts only; controls set for a path remain.
void Pictures::clearRequests() {
    std::lock_guard lock(mutex_);
    requestCounts_.clear();
}

}  // namespace emu
