/*
 * Writes a picture or movie as a new numbered file in the device's photo folder and reports the
 * address the library gives it. The public writes prepare the bytes and the extension to store
 * them under, then go through finish and store, unless a movie cannot be read. The file work is
 * done on the calling thread, one write at a time; the completion follows on the main queue, and
 * without one the write still happens.
 */
#include "platform/device/photo_album_writer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"

namespace platform {
namespace {

std::mutex& writeMutex() {
    static auto* const mutex = new std::mutex;   // never destroyed
    return *mutex;
}

std::atomic<std::int64_t> refusedCode{0};   // 0: writes are not refused

Error libraryError(std::int64_t code) { return Error{kAssetsLibraryErrorDomain, code, {}}; }

// The extension the bytes' format is stored under; none for data that is no image.
std::optional<std::string> extensionFor(const Data& bytes) {
    // Bytes are compared as unsigned because plain char may be signed, where 0xFF would read as -1
    // and not match 255. Data shorter than the mark does not match.
    const auto starts = [&](std::string_view magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    if (starts("GIF87a") || starts("GIF89a")) return "GIF";
    if (starts("\x89PNG")) return "PNG";
    if (starts("\xFF\xD8\xFF")) return "JPG";
    return std::nullopt;
}

// Stores the bytes as the next "IMG_<n>.<ext>" of the album folder and finds the new asset's address.
std::pair<std::optional<std::string>, std::optional<Error>> store(const Data& bytes,
                                                                  std::optional<std::string> extension) {
    if (const std::int64_t code = refusedCode.load()) return {std::nullopt, libraryError(code)};
    if (!extension) return {std::nullopt, libraryError(-3302)};   // invalid data
    const std::string folder = PhotoLibrary::deviceFolder();
    // Held from choosing the number to reading the library, so two writes cannot pick the same
    // free name.
    std::lock_guard lock(writeMutex());
    if (folder.empty() || !fs::createDirectory(folder)) return {std::nullopt, libraryError(kAssetsLibraryWriteFailedError)};
    std::string path;
    // Numbers count per extension: with IMG_1.PNG present, the next PNG is IMG_2.PNG but the first
    // JPG is IMG_1.JPG.
    for (int n = 1;; ++n) {
        path = fs::join(folder, "IMG_" + std::to_string(n) + "." + *extension);
        if (!fs::exists(path)) break;
    }
    if (const auto space = fs::freeSpace(folder); space && *space < bytes.size())
        return {std::nullopt, libraryError(kAssetsLibraryWriteDiskSpaceError)};
    if (!fs::writeAtomically(path, bytes)) return {std::nullopt, libraryError(kAssetsLibraryWriteFailedError)};
    // The library makes the address, so the folder is read again and the file found by its path.
    for (const auto& group : PhotoLibrary(folder).groups()) {
        if (group->type != AssetsGroup::SavedPhotos) continue;
        for (const auto& asset : group->assets)
            if (asset->defaultRepresentation && asset->defaultRepresentation->path == path) return {asset->url, std::nullopt};
    }
    return {std::nullopt, libraryError(kAssetsLibraryWriteFailedError)};
}

void finish(const Data& bytes, std::optional<std::string> extension, PhotoAlbumWriter::Completion completion) {
    auto [url, error] = store(bytes, std::move(extension));
    if (completion)
        DispatchQueue::main()->async([completion = std::move(completion), url, error] { completion(url, error); });
}

}  // namespace

void PhotoAlbumWriter::writeImage(const Image& image, ImageOrientation orientation, Completion completion) {
    const auto png = image.withOrientation(orientation).normalized().encodePNG();
    const Data bytes(png.begin(), png.end());
    // If encoding yields no bytes, no format is recognised and the write ends with -3302.
    finish(bytes, extensionFor(bytes), std::move(completion));
}

void PhotoAlbumWriter::writeImageData(const Data& bytes, Completion completion) {
    finish(bytes, extensionFor(bytes), std::move(completion));
}

void PhotoAlbumWriter::writeVideoAtPath(const std::string& path, Completion completion) {
    // "/tmp/clip.mov" gives "MOV"; in "/a.b/clip" the last dot is in the folder, and "B/CLIP"
    // matches no kind.
    const auto dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string{} : path.substr(dot + 1);
    for (auto& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::optional<std::string> stored;
    if (extension == "MOV" || extension == "MP4") stored = extension;
    // A file of another kind is not read: empty bytes and no extension let store answer -3302.
    auto bytes = stored ? fs::readFile(path) : std::optional<Data>(Data{});
    if (!bytes) {
        if (completion)
            DispatchQueue::main()->async([completion = std::move(completion)] {
                completion(std::nullopt, libraryError(kAssetsLibraryWriteFailedError));
            });
        return;
    }
    finish(*bytes, stored, std::move(completion));
}

void PhotoAlbumWriter::failWrites(std::optional<std::int64_t> code) { refusedCode.store(code.value_or(0)); }

}  // namespace platform
