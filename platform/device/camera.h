// The device's camera as the image picker sees it. There is none until the host or a test says
// so; with one, it offers still images and movies. Thread-safe.
#pragma once

#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

class Camera {
public:
    static bool isAvailable();
    static void setAvailable(bool available);
    // The media types the camera offers; empty without a camera.
    static std::vector<std::string> availableMediaTypes();
};

}  // namespace platform
