// The executable images loaded in the process, as the dynamic loader lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

struct LoadedImage {
    std::string path;              // the executable's own path for the main program
    std::uintptr_t baseAddress = 0;   // where the image's first loadable segment starts in memory
    std::uintptr_t slide = 0;      // the load bias added to the image's own addresses
    std::uintptr_t textAddress = 0;   // the image's own address of its first executable segment
    Data buildId;                  // the GNU build id note; empty when the image has none
    bool is64Bit = sizeof(void*) == 8;
};

// Every loaded image, the main program first.
std::vector<LoadedImage> loadedImages();

}  // namespace platform
