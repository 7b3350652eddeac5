/*
 * Walks the loader's list of images through dl_iterate_phdr, which hands the vector to collect()
 * once per image. Each call turns one set of program headers into a LoadedImage, taking the build
 * id from the note segments in memory, not from the file on disk.
 */
#include "platform/foundation/loaded_images.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace platform {
namespace {

std::string executablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

Data buildIdOf(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const auto& header = info.dlpi_phdr[i];
        if (header.p_type != PT_NOTE) continue;
        const auto* cursor = reinterpret_cast<const std::uint8_t*>(info.dlpi_addr + header.p_vaddr);
        const auto* end = cursor + header.p_memsz;
        while (cursor + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, cursor, sizeof note);
            const auto* name = cursor + sizeof note;
            // Name and descriptor are each padded to 4 bytes: a 5-byte name takes 8, a 20-byte id
            // takes 20.
            const auto* desc = name + ((note.n_namesz + 3) & ~3u);
            const auto* next = desc + ((note.n_descsz + 3) & ~3u);
            if (next > end) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
                return Data(desc, desc + note.n_descsz);
            cursor = next;
        }
    }
    return {};
}

int collect(dl_phdr_info* info, std::size_t, void* context) {
    auto& images = *static_cast<std::vector<LoadedImage>*>(context);
    LoadedImage image;
    image.path = info->dlpi_name ? info->dlpi_name : "";
    // The loader gives the main program, listed first, an empty name; a later nameless image keeps
    // its empty path.
    if (images.empty() && image.path.empty()) image.path = executablePath();
    image.slide = info->dlpi_addr;
    bool haveBase = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        if (!haveBase) {
            image.baseAddress = info->dlpi_addr + header.p_vaddr;
            haveBase = true;
        }
        // Kept without the load bias, unlike baseAddress: with slide 0x7000 and p_vaddr 0x1000,
        // textAddress is 0x1000 and the code sits at 0x8000.
        if ((header.p_flags & PF_X) && image.textAddress == 0) image.textAddress = header.p_vaddr;
    }
    image.buildId = buildIdOf(*info);
    images.push_back(std::move(image));
    // A nonzero result would end the iteration.
    return 0;
}

}  // namespace

std::vector<LoadedImage> loadedImages() {
    std::vector<LoadedImage> images;
    dl_iterate_phdr(collect, &images);
    return images;
}

}  // namespace platform
