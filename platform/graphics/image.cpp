/*
 * Decodes PNG, JPEG and GIF bytes into ARGB32 cairo surfaces, then crops, redraws and encodes
 * them. An image holds a shared Rep that stays unchanged once wrapped: methods that alter a
 * property copy the Rep and share its surface. probeImageType() picks the decoder, each decoder
 * checks the size against the caps before it allocates pixels, and failure comes back as a null
 * image or empty bytes. Cropping and encoding call normalized() first so that they work on upright
 * rows. Lookups by name use a mutex-guarded cache tied to the bundle folder and the screen scale.
 */
#include "platform/graphics/image.h"
#include "platform/graphics/image_header.h"

#include <cairo.h>
#include <gif_lib.h>
#include <libexif/exif-data.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include <jpeglib.h>   // after <cstdio>: it needs FILE

#include "platform/foundation/bundle.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/context.h"
#include "platform/graphics/pixel_ops.h"

namespace platform {
namespace {

// Decoder caps: pixels of one image, frames of an animation and their pixels together.
constexpr double kMaxPixels = 64.0 * 1024 * 1024;
constexpr int kMaxSide = 32767;   // cairo's limit
// With kMaxAnimationPixels this bounds a GIF twice: tiny frames run into the count, large ones
// into the pixels.
constexpr std::size_t kMaxFrames = 2000;
// At four bytes a pixel this is about 400 MB of surfaces.
constexpr double kMaxAnimationPixels = 100'000'000;
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024 * 1024;

// Takes doubles so that the product cannot overflow. 8192 x 8192 is exactly the cap and passes;
// 32767 x 32767 passes the side limit but not the pixel cap. Accepted sides also fit in int, which
// the decoders' casts rely on.
bool acceptableSize(double width, double height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// Cairo's ARGB32 holds colour already multiplied by alpha. Adding 127 rounds to nearest: 200 at
// alpha 128 is 25727 / 255 = 100. A channel of 255 gives exactly the alpha, so no channel exceeds
// it.
std::uint32_t premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return std::uint32_t(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// Steps by the stride in bytes, because cairo may pad rows beyond width * 4.
std::uint32_t* row(cairo_surface_t* s, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s));
}

// A blank ARGB32 surface ready for writing, or null.
cairo_surface_t* newSurface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns an error surface instead of null, and that object is released like any
        // other.
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Cairo asks for a flush before its pixels are touched directly and for
    // cairo_surface_mark_dirty() afterwards; the functions that fill the surface make the second
    // call.
    cairo_surface_flush(s);
    return s;
}

// RGBA bytes (premultiplied or not) into a new surface.
cairo_surface_t* surfaceFromRGBA(const std::uint8_t* rgba, int width, int height, bool isPremultiplied) {
    cairo_surface_t* s = newSurface(width, height);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = row(s, y);
        // The input rows are packed without padding, unlike the surface's; widening to size_t
        // first keeps the offset from overflowing int.
        const std::uint8_t* in = rgba + std::size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = isPremultiplied ? std::uint32_t(in[3]) << 24 | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2]
                                     : premultiplied(in[0], in[1], in[2], in[3]);
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// --- PNG ---

cairo_surface_t* decodePNG(std::span<const std::uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    if (!acceptableSize(image.width, image.height)) {
        // begin_read has allocated decoder state, which has to be released when the read is
        // abandoned here. png_image_finish_read() releases it itself, also when it fails.
        png_image_free(&image);
        return nullptr;
    }
    // libpng converts palette, grey and 16-bit files to this one layout, with straight alpha,
    // hence the `false` passed to surfaceFromRGBA().
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return nullptr;
    return surfaceFromRGBA(rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height), false);
}

std::vector<std::uint8_t> encodePNGSurface(cairo_surface_t* s) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(cairo_image_surface_get_width(s));
    image.height = static_cast<png_uint_32>(cairo_image_surface_get_height(s));
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s), width = static_cast<int>(image.width),
              height = static_cast<int>(image.height);
    // An opaque image is written with three bytes a pixel; the buffer size, the straightBytes()
    // flag and image.format must all follow this one choice.
    const bool opaque = pixels::isOpaque(data, stride, width, height);   // no alpha channel in the file
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * (opaque ? 3 : 4));
    pixels::straightBytes(data, stride, width, height, !opaque, rgba.data());
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    // Room for incompressible rows (a filter byte each, deflate's stored blocks, the chunks), so the
    // image is compressed once; a second pass runs only when libpng still asks for more.
    png_alloc_size_t size = rgba.size() + image.height + rgba.size() / 1000 + 4096;
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        // When the buffer was too small libpng sets `size` to the length it needs; a size that
        // would have fitted means a real error, and a retry would not help.
        if (size <= out.size()) return {};
        out.resize(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    }
    // On success `size` is the length actually written, so the spare room is cut off.
    out.resize(size);
    return out;
}

// --- JPEG ---

struct JpegError {
    // Must stay the first member: jpegFail() gets a pointer to the manager and casts it to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process, and the handler must not return, so control jumps
// back to the setjmp of the running decoder or encoder.
[[noreturn]] void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr) {}

// Only plain locals live across setjmp here, so leaving by longjmp skips no destructor.
cairo_surface_t* decodeJPEG(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.output_message = jpegQuiet;
    // Volatile because both pointers are assigned after setjmp; without it their values would be
    // indeterminate when the error branch reads them after the jump.
    cairo_surface_t* volatile surface = nullptr;
    JSAMPLE* volatile line = nullptr;
    // Reached on any libjpeg error after this point. Whatever was not yet allocated is still null
    // here.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        std::free(line);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!acceptableSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but has no conversion from CMYK to RGB, so those files are
    // decoded as CMYK and converted by hand below.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    surface = newSurface(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    line = static_cast<JSAMPLE*>(std::malloc(std::size_t(info.output_width) * info.output_components));
    // Joins the common error branch, which releases whichever of the two allocations succeeded.
    if (!surface || !line) jpegFail(reinterpret_cast<j_common_ptr>(&info));
    const bool inverted = info.saw_Adobe_marker;   // CMYK under an APP14 marker is stored inverted
    while (info.output_scanline < info.output_height) {
        // Read before the call, because jpeg_read_scanlines() advances output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[] = {line};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint32_t* out = row(surface, y);
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const JSAMPLE* p = line + std::size_t(x) * info.output_components;
            if (!cmyk) {
                out[x] = 0xff000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            } else {
                auto channel = [&](int c) {
                    // Both forms are brought to 255 meaning no ink, then colour is scaled by
                    // black: 200 with a key of 128 gives 25600 / 255 = 100.
                    const int ink = inverted ? p[c] : 255 - p[c], key = inverted ? p[3] : 255 - p[3];
                    return static_cast<std::uint32_t>(ink * key / 255);
                };
                out[x] = 0xff000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(line);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The pixels of `s` in the rectangle at (x0, y0) of width x height.
std::vector<std::uint8_t> encodeJPEGSurface(cairo_surface_t* s, int x0, int y0, int width, int height, double quality) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.output_message = jpegQuiet;
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    JSAMPLE* volatile line = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(memory);
        std::free(line);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Maps 0 to 1 onto libjpeg's 0 to 100, so 0.85 becomes 85. Values outside the range are
    // clamped.
    jpeg_set_quality(&info, static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), TRUE);
    jpeg_start_compress(&info, TRUE);
    line = static_cast<JSAMPLE*>(std::malloc(std::size_t(info.image_width) * 3 + 1));
    if (!line) jpegFail(reinterpret_cast<j_common_ptr>(&info));
    while (info.next_scanline < info.image_height) {
        // next_scanline counts from the top of the requested rectangle, so y0 and x0 shift it to
        // the place in the surface. The caller must keep the rectangle inside the surface.
        const std::uint32_t* in = row(s, y0 + static_cast<int>(info.next_scanline)) + x0;
        for (JDIMENSION x = 0; x < info.image_width; ++x) {
            // Premultiplied colour: transparent pixels come out black.
            line[3 * x] = static_cast<JSAMPLE>(in[x] >> 16), line[3 * x + 1] = static_cast<JSAMPLE>(in[x] >> 8),
            line[3 * x + 2] = static_cast<JSAMPLE>(in[x]);
        }
        JSAMPROW rows[] = {line};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes the last buffered bytes and updates `memory` and `size`, so the result may be copied
    // only after this.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(line);
    std::vector<std::uint8_t> out(memory, memory + size);
    std::free(memory);
    return out;
}

ImageOrientation exifOrientation(std::span<const std::uint8_t> bytes) { return exifOrientationOf(bytes); }

}  // namespace

// --- Image ---

struct Image::Rep {
    // The frames are images of their own. The Rep that holds the animation also has a surface, the
    // first frame's, which is what code unaware of animation sees.
    struct Animation {
        std::vector<Image> frames;
        std::vector<double> durations;
        int loopCount = 0;
    };

    cairo_surface_t* surface = nullptr;   // ARGB32, owned reference
    double scale = 1;
    ImageOrientation orientation = ImageOrientation::Up;
    bool resizable = false;
    EdgeInsets capInsets;
    ImageResizingMode resizingMode = ImageResizingMode::Tile;
    std::shared_ptr<const Animation> animation;
    bool animatedGIF = false;   // the kind that GIF-aware image views play

    // Takes over the caller's reference to the surface, and the destructor gives it back. A scale
    // that is zero, negative, infinite or NaN becomes 1, so size() can divide by it.
    Rep(cairo_surface_t* s, double scale) : surface(s), scale(scale > 0 && std::isfinite(scale) ? scale : 1) {}
    // Copies share the pixels and add a reference for the new destructor to release. A field added
    // to Rep must be added to this list too, or copies lose it.
    Rep(const Rep& o)
        : surface(cairo_surface_reference(o.surface)), scale(o.scale), orientation(o.orientation),
          resizable(o.resizable), capInsets(o.capInsets), resizingMode(o.resizingMode), animation(o.animation),
          animatedGIF(o.animatedGIF) {}
    // A memberwise assignment would leave two owners of one reference.
    Rep& operator=(const Rep&) = delete;
    ~Rep() { cairo_surface_destroy(surface); }
};

namespace {

// --- GIF ---

struct GifInput {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// Hands giflib the next bytes from memory. At the end of the input it returns fewer than asked,
// which giflib reports as an error; a negative request is taken as 0 before the conversion to
// unsigned.
int readGif(GifFileType* gif, GifByteType* out, int wanted) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, wanted)), input->bytes.size() - input->position);
    std::memcpy(out, input->bytes.data() + input->position, n);
    input->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error;
        DGifCloseFile(gif, &error);
    }
};

struct GifFrames {
    std::vector<cairo_surface_t*> surfaces;   // owned
    std::vector<double> durations;
    int loopCount = 1;   // no looping extension: played once
    // Releases the frames on every way out, including a failed decode. Images made from them hold
    // references of their own through fromSurface().
    ~GifFrames() {
        for (auto* s : surfaces) cairo_surface_destroy(s);
    }
};

// Every frame composed onto the logical screen, with its disposal. False for broken or oversized
// files; a file cut short keeps the frames read before.
bool decodeGIF(std::span<const std::uint8_t> bytes, GifFrames& result) {
    GifInput input{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readGif, &error));
    if (!gif) return false;
    const int width = gif->SWidth, height = gif->SHeight;
    if (!acceptableSize(width, height)) return false;

    std::vector<std::uint32_t> canvas(std::size_t(width) * height, 0), previous;
    std::vector<GifPixelType> raster;
    // Holds the settings for the next image only; a graphics control extension fills it, and it is
    // reset after each frame.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    double animationPixels = 0;
    for (;;) {
        GifRecordType type;
        // The record loop ends here for a file cut short: frames already composed make the decode
        // a success, none make it a failure.
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return !result.surfaces.empty();
        if (type == TERMINATE_RECORD_TYPE) return !result.surfaces.empty();
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* block;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return !result.surfaces.empty();
            // giflib puts the length of a block in its first byte, and the data starts at block +
            // 1.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                DGifExtensionToGCB(block[0], block + 1, &control);
            } else if (code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                       std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return !result.surfaces.empty();
                // The count is little-endian: bytes 5 and 1 give 261. It is stored as the file
                // states it, where 0 conventionally means repeat for ever.
                if (block && block[0] >= 3 && block[1] == 1) result.loopCount = block[2] | block[3] << 8;
            }
            // The remaining sub-blocks must be read up to the null that ends them, or the next
            // record type would be taken from the middle of this extension.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return !result.surfaces.empty();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;

        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return !result.surfaces.empty();
        const GifImageDesc& desc = gif->Image;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // Counts the whole logical screen, since each frame becomes a surface of that size however
        // small its own image is. On a 1000 x 1000 screen the 100th frame still passes and the
        // 101st fails the entire file.
        animationPixels += double(width) * height;
        if (!colors || desc.Width <= 0 || desc.Height <= 0 || !acceptableSize(desc.Width, desc.Height) ||
            result.surfaces.size() >= kMaxFrames || animationPixels > kMaxAnimationPixels)
            return false;
        raster.assign(std::size_t(desc.Width) * desc.Height, 0);
        auto readRow = [&](int y) { return DGifGetLine(gif.get(), &raster[std::size_t(y) * desc.Width], desc.Width) != GIF_ERROR; };
        bool complete = true;
        if (desc.Interlace) {
            // Interlaced rows arrive in four passes and go straight to their final place. With 10
            // rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4 && complete; ++pass)
                for (int y = kStart[pass]; y < desc.Height && complete; y += kStep[pass]) complete = readRow(y);
        } else {
            for (int y = 0; y < desc.Height && complete; ++y) complete = readRow(y);
        }
        // The incomplete frame is dropped before it reaches the canvas.
        if (!complete) return !result.surfaces.empty();

        // Must be saved before this frame is drawn; the swap after the frame is stored restores
        // it.
        if (control.DisposalMode == DISPOSE_PREVIOUS) previous = canvas;
        for (int y = 0; y < desc.Height; ++y) {
            const int cy = desc.Top + y;
            if (cy < 0 || cy >= height) continue;
            for (int x = 0; x < desc.Width; ++x) {
                const int cx = desc.Left + x, index = raster[std::size_t(y) * desc.Width + x];
                // Skipped pixels keep what earlier frames left on the canvas, which is how partial
                // frames build on each other. Parts beyond the logical screen and indices outside
                // the colour table are skipped too.
                if (cx < 0 || cx >= width || index == control.TransparentColor || index >= colors->ColorCount) continue;
                const GifColorType& c = colors->Colors[index];
                canvas[std::size_t(cy) * width + cx] = 0xff000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
            }
        }
        cairo_surface_t* frame = newSurface(width, height);
        if (!frame) return false;
        for (int y = 0; y < height; ++y) std::memcpy(row(frame, y), &canvas[std::size_t(y) * width], std::size_t(width) * 4);
        cairo_surface_mark_dirty(frame);
        result.surfaces.push_back(frame);
        // Delays under 20 ms play at 100 ms, as browsers do.
        const double delay = control.DelayTime / 100.0;
        // DelayTime is in hundredths of a second: 1 becomes 0.1 s, while 2 stays at 0.02 s.
        result.durations.push_back(delay < 0.02 ? 0.1 : delay);

        // Disposal comes after the frame has been copied out, so it affects only what the next
        // frame is drawn on. The background is cleared to transparent, within the frame's area
        // clipped to the screen.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, desc.Top); y < std::min(height, desc.Top + desc.Height); ++y)
                for (int x = std::max(0, desc.Left); x < std::min(width, desc.Left + desc.Width); ++x)
                    canvas[std::size_t(y) * width + x] = 0;
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas.swap(previous);
        }
        control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
}

// Atomic because setScreenScale() may run while other threads look up names.
std::atomic<double> screenScale{2};

// The scale a name states ("name@2x" is 2), else 1.
int statedScale(std::string_view stem) {
    const std::size_t n = stem.size();
    // Exactly one digit from 1 to 9 counts: "icon@3x" gives 3, while "icon@10x" gives 1.
    if (n >= 3 && stem[n - 3] == '@' && stem[n - 1] == 'x' && stem[n - 2] >= '1' && stem[n - 2] <= '9') return stem[n - 2] - '0';
    return 1;
}

double scaleOfFileName(std::string_view path) {
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept. The extension is cut off next because the scale has to be at the very end.
    std::string_view stem = path.substr(path.find_last_of('/') + 1);
    return statedScale(stem.substr(0, stem.rfind('.')));
}

}  // namespace

// Goes by the leading bytes, never by a file name. Input shorter than a signature does not match
// it. TIFF and WebP are recognised although decodeImage() has no decoder for them and returns a
// null image.
ImageType probeImageType(std::span<const std::uint8_t> b) {
    auto starts = [&](std::initializer_list<std::uint8_t> signature, std::size_t at = 0) {
        return b.size() >= at + signature.size() && std::equal(signature.begin(), signature.end(), b.begin() + at);
    };
    if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return ImageType::PNG;
    if (starts({0xff, 0xd8, 0xff})) return ImageType::JPEG;
    if (starts({'G', 'I', 'F', '8'})) return ImageType::GIF;
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) return ImageType::TIFF;
    if (starts({'R', 'I', 'F', 'F'}) && starts({'W', 'E', 'B', 'P'}, 8)) return ImageType::WebP;
    return ImageType::Unknown;
}

namespace {

// The whole file, or nothing when it is missing, empty or over the cap.
std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path) {
    // Opened at the end, so tellg() is the length and the cap applies before memory is taken. A
    // failed tellg() gives -1 and is caught by the same test as an empty file.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff length = file.tellg();
    if (length <= 0 || static_cast<std::uintmax_t>(length) > kMaxFileBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return std::nullopt;
    return bytes;
}

}  // namespace

// `animatedKind` asks for the animated GIF kind: even a single frame then gets an animation.
// Without it a GIF of one frame becomes a plain still image, while several frames still make an
// animation.
Image Image::decodeImage(std::span<const std::uint8_t> bytes, double scale, bool animatedKind) {
    cairo_surface_t* surface = nullptr;
    ImageOrientation orientation = ImageOrientation::Up;
    switch (probeImageType(bytes)) {
        case ImageType::PNG: surface = decodePNG(bytes); break;
        case ImageType::JPEG:
            surface = decodeJPEG(bytes);
            // The pixels stay as stored; the orientation is only noted, and size() and
            // normalized() take it into account.
            orientation = exifOrientation(bytes);
            break;
        case ImageType::GIF: {
            GifFrames gif;
            if (!decodeGIF(bytes, gif)) return {};
            if (gif.surfaces.size() == 1 && !animatedKind) return fromSurface(gif.surfaces[0], scale);
            auto animation = std::make_shared<Rep::Animation>();
            for (auto* s : gif.surfaces) animation->frames.push_back(fromSurface(s, scale));
            animation->durations = std::move(gif.durations);
            animation->loopCount = gif.loopCount;
            // Copies the first frame's Rep, sharing its surface. This has to happen before
            // `animation` is moved from on the next line.
            auto rep = std::make_shared<Rep>(*animation->frames.front().rep_);
            rep->animation = std::move(animation);
            rep->animatedGIF = animatedKind;
            return Image(std::move(rep));
        }
        default: return {};
    }
    if (!surface) return {};
    auto rep = std::make_shared<Rep>(surface, scale);
    rep->orientation = orientation;
    return Image(std::move(rep));
}

Image Image::decodeFile(const std::string& path) {
    const auto bytes = readImageFile(path);
    return bytes ? decodeImage(*bytes, scaleOfFileName(path), false) : Image();
}

// The decoding itself is the function handed to Interceptors::run. Named lookups and animatedGIF()
// reach the decoder directly and do not pass through here.
Image Image::decode(std::span<const std::uint8_t> bytes, double scale) {
    return Interceptors::run<Image(std::span<const std::uint8_t>, double)>(
        kClassName, "UIImage::imageWithData",
        [](std::span<const std::uint8_t> b, double s) { return decodeImage(b, s, false); }, bytes, scale);
}

Image Image::fromFile(const std::string& path) {
    return Interceptors::run<Image(const std::string&)>(kClassName, "UIImage::imageWithContentsOfFile",
                                                        [](const std::string& p) { return decodeFile(p); }, path);
}

Image Image::animatedGIF(std::span<const std::uint8_t> bytes, double scale) {
    if (probeImageType(bytes) != ImageType::GIF) return {};
    return decodeImage(bytes, scale, true);
}

Image Image::animatedGIFFromFile(const std::string& path) {
    {
        // Reads just the four bytes that the GIF signature needs, so a large file of another type
        // is turned away without being loaded.
        std::ifstream file(path, std::ios::binary);
        std::uint8_t signature[4] = {};
        if (!file.read(reinterpret_cast<char*>(signature), sizeof signature) ||
            probeImageType(signature) != ImageType::GIF)
            return {};
    }
    const auto bytes = readImageFile(path);
    return bytes ? animatedGIF(*bytes, scaleOfFileName(path)) : Image();
}

bool Image::isAnimatedGIF() const { return rep_ && rep_->animatedGIF; }

void Image::setScreenScale(double scale) {
    // Anything below 1, infinite or NaN is ignored and the former scale stays. Images already
    // cached stay too, since their keys carry the scale they were looked up for.
    if (scale >= 1 && std::isfinite(scale)) screenScale = scale;
}

namespace {

std::mutex missingMutex;
std::set<std::string>& missingNames() {
    // Allocated once and not freed, so it remains valid for code that runs during static
    // destruction. Access needs missingMutex.
    static auto* names = new std::set<std::string>;
    return *names;
}

// Bundle images by screen scale and name, found or not (a null image): the bundle does not change
// while the app runs, so a name is looked up on disk once. The entries belong to one bundle folder
// and are dropped when the main bundle moves.
struct NamedImages {
    std::mutex mutex;
    std::string folder;
    std::unordered_map<std::string, Image> images;
};

NamedImages& namedImages() {
    static auto* cache = new NamedImages;
    return *cache;
}

}  // namespace

// Empties the record as it reads it, so a name is reported again only if a later named() misses
// it. The names come sorted and without duplicates.
std::vector<std::string> Image::takeMissingNames() {
    std::lock_guard lock(missingMutex);
    std::vector<std::string> names(missingNames().begin(), missingNames().end());
    missingNames().clear();
    return names;
}

// Shares the cache with named() but does not record a missing name.
bool Image::hasNamed(std::string_view name) { return !lookUpNamed(name).isNull(); }

Image Image::named(std::string_view name) {
    Image image = lookUpNamed(name);
    if (!image && !name.empty()) {
        std::lock_guard lock(missingMutex);
        missingNames().emplace(name);
    }
    return image;
}

Image Image::lookUpNamed(std::string_view name) {
    if (name.empty()) return {};
    // Rounded and kept to the three variants searched for below: 2.6 looks for 3, and 4 also ends
    // at 3.
    const int preferred = std::clamp(static_cast<int>(std::lround(screenScale.load())), 1, 3);
    // The scale is one digit in front of the name, so "icon" at scale 2 has the key "2icon" and
    // the variants of different scales never mix.
    std::string key(1, static_cast<char>('0' + preferred));
    key.append(name);

    const std::string folder = Bundle::main().bundlePath();
    NamedImages& cache = namedImages();
    {
        // Held only for the check, not during the disk search and decoding below, so a slow image
        // does not block other lookups.
        std::lock_guard lock(cache.mutex);
        if (cache.folder != folder) {
            cache.images.clear();
            cache.folder = folder;
        }
        if (auto it = cache.images.find(key); it != cache.images.end()) return it->second;
    }

    std::string base(name), type = "png";
    // A dot counts as an extension only when it is not the first character and no slash follows
    // it: "photo.jpg" gives type jpg, while "icons.v2/star" keeps png.
    if (const auto dot = base.rfind('.'); dot != std::string::npos && dot > 0 && base.find('/', dot) == std::string::npos) {
        type = base.substr(dot + 1);
        base.resize(dot);
    }
    // The screen's variant, then larger, then smaller ones; a name that states its scale as is.
    std::vector<std::string> candidates;
    if (statedScale(base) != 1) {
        candidates.push_back(base);
    } else {
        // For "icon" at scale 2 the order is icon@2x, icon@3x, icon; at scale 1 it is icon,
        // icon@3x, icon@2x.
        candidates.push_back(preferred == 1 ? base : base + "@" + std::to_string(preferred) + "x");
        for (int s = 3; s >= 1; --s)
            if (s != preferred) candidates.push_back(s == 1 ? base : base + "@" + std::to_string(s) + "x");
    }
    const Bundle bundle(folder);
    Image image;
    bool unreadable = false;   // a file that is there but did not decode is tried again next time
    for (const auto& candidate : candidates) {
        const auto path = bundle.pathForResource(candidate, type);
        // A candidate that does not exist leaves `unreadable` false, so a name with no file at all
        // is cached as a null image.
        if (!path) continue;
        if ((image = decodeFile(*path))) break;
        unreadable = true;
    }
    std::lock_guard lock(cache.mutex);
    // Nothing is kept of a bundle that moved meanwhile.
    if (cache.folder != folder || (!image && unreadable)) return image;
    // If another thread stored the same key meanwhile, emplace() keeps that entry and both callers
    // get the same image.
    return cache.images.emplace(std::move(key), image).first->second;
}

Image Image::fromColor(Color color, Size size, double scale) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(size.width > 0) || !(size.height > 0)) return {};
    GraphicsContext context(size, scale);
    context.setFillColor(color);
    context.fillRect({{0, 0}, size});
    return context.makeImage();
}

Image Image::fromPixels(const PixelBuffer& pixels, double scale) {
    // The byte count must match exactly, because the copy reads width * height * 4 bytes without
    // further checks. The bytes are taken as premultiplied, the form pixels() returns.
    if (!acceptableSize(pixels.width, pixels.height) || pixels.rgba.size() != std::size_t(pixels.width) * pixels.height * 4)
        return {};
    cairo_surface_t* surface = surfaceFromRGBA(pixels.rgba.data(), pixels.width, pixels.height, true);
    if (!surface) return {};
    return Image(std::make_shared<Rep>(surface, scale));
}

// Accepts only ARGB32 image surfaces, which row() depends on. Adds a reference, so the caller
// keeps its own and still has to release it.
Image Image::fromSurface(cairo_surface_t* surface, double scale) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    return Image(std::make_shared<Rep>(cairo_surface_reference(surface), scale));
}

int Image::pixelWidth() const { return rep_ ? cairo_image_surface_get_width(rep_->surface) : 0; }
int Image::pixelHeight() const { return rep_ ? cairo_image_surface_get_height(rep_->surface) : 0; }
double Image::scale() const { return rep_ ? rep_->scale : 1; }
ImageOrientation Image::orientation() const { return rep_ ? rep_->orientation : ImageOrientation::Up; }
cairo_surface_t* Image::surface() const { return rep_ ? rep_->surface : nullptr; }

Size Image::size() const {
    if (!rep_) return {};
    // In points, before turning: 200 x 100 pixels at scale 2 are 100 x 50, and with orientation
    // Right the result is 50 x 100.
    const Size stored{pixelWidth() / rep_->scale, pixelHeight() / rep_->scale};
    switch (rep_->orientation) {
        case ImageOrientation::Left:
        case ImageOrientation::Right:
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored: return {stored.height, stored.width};
        default: return stored;
    }
}

Image Image::withScale(double scale) const {
    if (!rep_) return {};
    auto rep = std::make_shared<Rep>(*rep_);
    rep->scale = scale > 0 && std::isfinite(scale) ? scale : 1;
    if (rep_->animation) {
        // The animation is shared and const, so it is copied before its frames get the new scale;
        // otherwise frame() would return images of a different size from the whole.
        auto animation = std::make_shared<Rep::Animation>(*rep_->animation);
        for (Image& frame : animation->frames) frame = frame.withScale(rep->scale);
        rep->animation = std::move(animation);
    }
    return Image(std::move(rep));
}

Image Image::withOrientation(ImageOrientation orientation) const {
    if (!rep_) return {};
    auto rep = std::make_shared<Rep>(*rep_);
    rep->orientation = orientation;
    return Image(std::move(rep));
}

Image Image::normalized() const {
    // An upright image is returned as it is, with no redraw, so callers can ask for this freely.
    if (!rep_ || rep_->orientation == ImageOrientation::Up) return *this;
    // size() already has its sides swapped for quarter turns, so the new canvas fits the upright
    // picture.
    GraphicsContext context(size(), rep_->scale);
    context.drawImage(*this, {{0, 0}, size()});
    return context.makeImage();
}

Image Image::scaled(Size size, double scale) const {
    if (!rep_ || !(size.width > 0) || !(size.height > 0)) return {};
    GraphicsContext context(size, scale);
    context.drawImage(*this, {{0, 0}, size});
    return context.makeImage();
}

namespace {

// The pixels of an upright image within `rect` (in points at `scale`); empty when none.
struct PixelRect {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};
PixelRect pixelsWithin(const Image& upright, const Rect& rect, double s) {
    const Rect pixels = Rect(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s)
                            .integral()
                            .intersection(Rect(0, 0, upright.pixelWidth(), upright.pixelHeight()));
    if (pixels.isEmpty()) return {};
    return {static_cast<int>(pixels.x()), static_cast<int>(pixels.y()), static_cast<int>(pixels.width()),
            static_cast<int>(pixels.height())};
}

}  // namespace

Image Image::cropped(const Rect& rect) const {
    if (!rep_) return {};
    const Image upright = normalized();
    const double s = rep_->scale;
    const PixelRect pixels = pixelsWithin(upright, rect, s);
    // Also covers a failed normalized(): a null image has 0 x 0 pixels, so nothing can lie within
    // it.
    if (pixels.empty()) return {};
    const auto [x0, y0, width, height] = pixels;
    cairo_surface_t* out = newSurface(width, height);
    if (!out) return {};
    for (int y = 0; y < height; ++y) std::memcpy(row(out, y), row(upright.surface(), y0 + y) + x0, std::size_t(width) * 4);
    cairo_surface_mark_dirty(out);
    // The new Rep starts from the defaults, so a crop keeps the scale but not the cap insets, the
    // resizing mode or the animation.
    return Image(std::make_shared<Rep>(out, s));
}

Image Image::rotated(double radians) const {
    if (!rep_) return {};
    const Size size = this->size();
    // Only the size of the box matters, since the drawing is centred in it: a 100 x 50 image
    // turned by a quarter needs about 50 x 100.
    const Rect box = AffineTransform::rotation(radians).apply(Rect({0, 0}, size));
    GraphicsContext context(box.size, rep_->scale);
    // The origin moves to the middle of the canvas before the rotation, and the image is drawn
    // around it, so it turns about its own centre.
    context.translate(box.width() / 2, box.height() / 2);
    context.rotate(radians);
    context.drawImage(*this, {-size.width / 2, -size.height / 2, size.width, size.height});
    return context.makeImage();
}

Image Image::resizable(const EdgeInsets& capInsets, ImageResizingMode mode) const {
    if (!rep_) return {};
    auto rep = std::make_shared<Rep>(*rep_);
    rep->resizable = true;
    rep->capInsets = capInsets;
    rep->resizingMode = mode;
    return Image(std::move(rep));
}

bool Image::isResizable() const { return rep_ && rep_->resizable; }
EdgeInsets Image::capInsets() const { return rep_ ? rep_->capInsets : EdgeInsets{}; }
ImageResizingMode Image::resizingMode() const { return rep_ ? rep_->resizingMode : ImageResizingMode::Tile; }

std::size_t Image::frameCount() const {
    if (!rep_) return 0;
    return rep_->animation ? rep_->animation->frames.size() : 1;
}

Image Image::frame(std::size_t index) const {
    if (!rep_) return {};
    // A still image acts as an animation of one frame, in line with frameCount(); its
    // frameDuration() is 0.
    if (!rep_->animation) return index == 0 ? *this : Image();
    return index < rep_->animation->frames.size() ? rep_->animation->frames[index] : Image();
}

double Image::frameDuration(std::size_t index) const {
    if (!rep_ || !rep_->animation || index >= rep_->animation->durations.size()) return 0;
    return rep_->animation->durations[index];
}

double Image::duration() const {
    if (!rep_ || !rep_->animation) return 0;
    double total = 0;
    for (double d : rep_->animation->durations) total += d;
    return total;
}

int Image::loopCount() const { return rep_ && rep_->animation ? rep_->animation->loopCount : 0; }

std::vector<std::uint8_t> Image::encodePNG() const {
    if (!rep_) return {};
    // The temporary image lives until the call returns, which keeps its surface valid during
    // encoding.
    return encodePNGSurface(normalized().surface());
}

std::vector<std::uint8_t> Image::encodeJPEG(double quality) const {
    if (!rep_) return {};
    const Image upright = normalized();
    return encodeJPEGSurface(upright.surface(), 0, 0, upright.pixelWidth(), upright.pixelHeight(), quality);
}

std::vector<std::uint8_t> Image::encodeJPEG(double quality, const Rect& rect) const {
    if (!rep_) return {};
    const Image upright = normalized();
    // The rectangle is in points of the upright image, as for cropped(), but the rows are encoded
    // straight from its surface without an intermediate copy.
    const PixelRect pixels = pixelsWithin(upright, rect, rep_->scale);
    if (pixels.empty()) return {};
    return encodeJPEGSurface(upright.surface(), pixels.x0, pixels.y0, pixels.width, pixels.height, quality);
}

bool Image::writePNG(const std::string& path) const {
    const std::vector<std::uint8_t> png = encodePNG();
    if (png.empty()) return false;
    // Written beside the target and renamed over it: never a half-written file.
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        // The flush belongs to the test because write() may only fill the stream's buffer; a full
        // disk could otherwise show up first in the destructor, which reports nothing.
        if (!file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())) || !file.flush()) {
            file.close();
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

// Returns upright, premultiplied RGBA without row padding. Shifting whole words instead of copying
// bytes gives the same order on any machine.
PixelBuffer Image::pixels() const {
    if (!rep_) return {};
    const Image upright = normalized();
    PixelBuffer out{upright.pixelWidth(), upright.pixelHeight(), {}};
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    std::uint8_t* o = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        const std::uint32_t* in = row(upright.surface(), y);
        for (int x = 0; x < out.width; ++x, o += 4)
            o[0] = static_cast<std::uint8_t>(in[x] >> 16), o[1] = static_cast<std::uint8_t>(in[x] >> 8),
            o[2] = static_cast<std::uint8_t>(in[x]), o[3] = static_cast<std::uint8_t>(in[x] >> 24);
    }
    return out;
}

// Reads the stored pixel without applying the orientation, so for a turned image x and y differ
// from positions in pixels(). Outside the image the colour is clear.
Color Image::pixelColor(int x, int y) const {
    if (!rep_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    const std::uint32_t p = row(rep_->surface, y)[x];
    const double a = (p >> 24) / 255.0;
    if (a == 0) return Color::clear();
    // Divides the alpha back out: the pixel 0x80400000 has red 64 and alpha 128, which gives a red
    // of 0.5. Alpha 0 has returned above, as there is nothing to divide by.
    return {(p >> 16 & 0xff) / 255.0 / a, (p >> 8 & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
}

}  // namespace platform
