#include "server/cloud_pictures.h"

#include <httplib.h>

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <vector>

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
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot encode the PNG picture");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot encode the PNG picture");
    out.resize(size);
    return out;
}

std::string encodePictureJpeg(PictureRgb colour) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kPictureWidth;
    info.image_height = kPictureHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row;
    for (int x = 0; x < kPictureWidth; ++x) row.insert(row.end(), {colour.r, colour.g, colour.b});
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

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
    std::array<GifColorType, 4> palette{};
    for (std::size_t i = 0; i < frames.size() && i < palette.size(); ++i)
        palette[i] = {frames[i].r, frames[i].g, frames[i].b};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, kGifWidth, kGifHeight, 2, 0, map) == GIF_OK;
    if (ok && loops > 0) {
        const GifByteType loop[] = {1, static_cast<GifByteType>(loops & 0xff), static_cast<GifByteType>(loops >> 8)};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, delayCentiseconds, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, kGifWidth, kGifHeight, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(kGifWidth, static_cast<GifPixelType>(i));
        for (int y = 0; ok && y < kGifHeight; ++y) ok = EGifPutLine(gif, row.data(), kGifWidth) == GIF_OK;
    }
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
    if (slash == 0 || slash == std::string_view::npos) return nullptr;
    const auto key = path.substr(0, slash);
    const bool keyOk = std::all_of(key.begin(), key.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
    return keyOk ? findPicture(path.substr(slash + 1)) : nullptr;
}

}  // namespace

Pictures::Pictures() { pictureTable(); }

Pictures::~Pictures() = default;

const std::string& Pictures::bytes(const std::string& picture) {
    static const std::string none;
    const PictureEntry* entry = findPicture(picture);
    return entry ? entry->bytes : none;
}

void Pictures::install(httplib::Server& server) {
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    server.Get(std::string(kThumbnailPathPrefix) + ".*",
               [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
}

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
            fail = held.failNext > 0;
            stall = !fail && held.stallNext > 0;
            if (fail) --held.failNext;
            if (stall) --held.stallNext;
            nonPicture = held.nonPicture;
            status = held.status;
        }
        generation = releases_;
    }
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
    if (stall && !waitWhileStalled(generation)) {
        response.status = 503;
        return;
    }
    if (nonPicture) {
        response.set_content(kNonPictureBody, "text/html");
        return;
    }
    response.status = status > 0 ? status : 200;
    response.set_content(picture->bytes, picture->mimeType);
}

bool Pictures::waitWhileStalled(std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return releases_ != generation || stopping_; });
    return !stopping_;
}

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
        ++releases_;
    }
    released_.notify_all();
}

void Pictures::answerNonPicture(const std::string& path, bool on) {
    std::lock_guard lock(mutex_);
    controls_[path].nonPicture = on;
}

void Pictures::answerStatus(const std::string& path, int status) {
    std::lock_guard lock(mutex_);
    controls_[path].status = status;
}

int Pictures::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = requestCounts_.find(path);
    return it == requestCounts_.end() ? 0 : it->second;
}

void Pictures::clearRequests() {
    std::lock_guard lock(mutex_);
    requestCounts_.clear();
}

}  // namespace emu
