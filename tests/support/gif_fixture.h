// GIF bytes for tests, written with giflib: a 4 x 4 screen with a palette of red, blue, green and
// black (3 is transparent where a frame says so).
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace testsupport {

struct GifFrame {
    int left, top, width, height;
    std::vector<GifPixelType> pixels;
    int delay, disposal, transparent;   // delay in hundredths of a second

    // The whole screen in one palette colour.
    static GifFrame solid(GifPixelType color, int delay) {
        return {0, 0, 4, 4, std::vector<GifPixelType>(16, color), delay, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR};
    }
};

inline int appendGifBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// `loops` < 0 writes no looping extension.
inline std::vector<std::uint8_t> writeGif(const std::vector<GifFrame>& frames, int loops) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, 4, 4, 2, 0, map);
    GifFreeMapObject(map);
    if (loops >= 0) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        const GifByteType loop[] = {1, static_cast<GifByteType>(loops & 0xff), static_cast<GifByteType>(loops >> 8)};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFrame& f : frames) {
        GraphicsControlBlock control{f.disposal, false, f.delay, f.transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
        std::vector<GifPixelType> line = f.pixels;
        for (int y = 0; y < f.height; ++y) EGifPutLine(gif, &line[std::size_t(y) * f.width], f.width);
    }
    EGifCloseFile(gif, &error);
    return out;
}

}  // namespace testsupport
