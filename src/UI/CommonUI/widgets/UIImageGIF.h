// GIF-aware image constructors. Once enableGif() has run, Image::decode and Image::fromFile give
// an animated-GIF image (platform::Image::animatedGIF) for GIF data or files of more than one
// frame, and the platform's own image for everything else (single-frame GIFs, other types,
// unreadable data, missing files). Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class UIImageGIF {
public:
    // Installs the GIF-aware constructors, once per process: a flag tested and set under a lock
    // makes every later call return at once. True for the call that installed them.
    static bool enableGif();

    // GIF data of more than one frame; empty, unreadable, other and single-frame data give false.
    static bool isGIFWithData(std::span<const std::uint8_t> data);
    // The same for the whole file at `path`.
    static bool isGIFWithPath(const std::string& path);
};
