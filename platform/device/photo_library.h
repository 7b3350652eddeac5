// The photo library: a folder of images and videos standing in for the device's library. The
// saved-photos group ("Camera Roll") holds every asset of the folder and its subfolders; each
// subfolder is also an album of its own files. Assets and groups have the library's addresses
// ("assets-library://asset/asset.JPG?id=...&ext=JPG", "assets-library://group/?id=..."), whose
// identifiers follow from the files' paths in the folder, so they stay the same across launches.
//
// An asset's date is, in this order: "date" of its sidecar (the file's name with ".json" added, an
// ISO 8601 text such as "2015-06-01T08:30:00+08:00"), the EXIF DateTimeOriginal of a JPEG (in the
// device's zone), the file's modification date. Videos are not decoded: "duration" (seconds) of the
// sidecar gives theirs, and "poster" names a picture beside the video (a plain file name in the same
// folder) that stands for its frames. Hidden files, sidecars, posters and files of other types are
// not assets.
//
// Lookups by address run on the library's own thread and answer there. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform {

class DispatchQueue;
class Image;

// The library's error domain and the codes it answers with.
inline constexpr const char* kAssetsLibraryErrorDomain = "ALAssetsLibraryErrorDomain";
inline constexpr std::int64_t kAssetsLibraryDataUnavailableError = -3310;
inline constexpr std::int64_t kAssetsLibraryAccessUserDeniedError = -3311;

// The preferred MIME type of a uniform type identifier ("public.jpeg" -> "image/jpeg"), and the
// identifier of a MIME type; compared without regard to case; nullopt for types not known here.
std::optional<std::string> mimeTypeForUTI(std::string_view uti);
std::optional<std::string> utiForMIMEType(std::string_view mimeType);

// An asset's file as the library hands it out.
struct AssetRepresentation {
    std::string url;        // the asset's address
    std::string filename;
    std::string uti;        // "public.jpeg", "com.apple.quicktime-movie", ...
    std::int64_t size = 0;  // bytes
    std::string path;       // of the file in the library's folder

    // Reads up to buffer.size() bytes from `offset`; the count read. 0 with `error` set (when
    // given) when the file cannot be read; 0 without an error at or past the end.
    std::size_t getBytes(std::span<std::uint8_t> buffer, std::int64_t offset, Error* error = nullptr) const;
};

struct Asset {
    enum class Type { Photo, Video };

    std::string url;
    Type type = Type::Photo;
    Date date;
    std::optional<double> duration;   // videos only
    std::string posterPath;           // videos only: the poster picture's file, or empty
    std::shared_ptr<const AssetRepresentation> defaultRepresentation;

    // The addresses of the asset's representations (the default one only, here).
    std::vector<std::string> representationURLs() const;
    // The MIME type of the default representation; nullopt when it has none or the type is unknown.
    std::optional<std::string> mimeType() const;
    // A thumbnail keeping the asset's aspect ratio, its longer side at most 256 pixels, made from the
    // photo or from a video's poster; null for a video without a poster and for pictures that cannot
    // be decoded.
    Image aspectRatioThumbnail() const;
};

struct AssetsGroup {
    // The platform's group type bits.
    enum Type : unsigned { Album = 1u << 1, SavedPhotos = 1u << 4 };

    std::string url;
    std::string persistentID;
    std::string name;
    Type type = Album;
    std::vector<std::shared_ptr<const Asset>> assets;   // oldest first
};

class PhotoLibrary {
public:
    using AssetResult = std::function<void(std::shared_ptr<const Asset>)>;
    using GroupResult = std::function<void(std::shared_ptr<const AssetsGroup>)>;
    using Failure = std::function<void(const Error&)>;

    // The device's library: the folder set with setDeviceFolder().
    PhotoLibrary();
    explicit PhotoLibrary(std::string folder);
    ~PhotoLibrary();
    PhotoLibrary(const PhotoLibrary&) = delete;
    PhotoLibrary& operator=(const PhotoLibrary&) = delete;

    const std::string& folder() const { return folder_; }

    // The groups as the folder holds them now: the saved photos, then the albums by name. Empty
    // when the folder cannot be read.
    std::vector<std::shared_ptr<const AssetsGroup>> groups() const;

    // Looks the address up on the library's thread, which then runs `result` with the asset (or
    // group), or with null when none has that address, or runs `failure` when the folder cannot be
    // read (kAssetsLibraryDataUnavailableError).
    void assetForURL(std::string url, AssetResult result, Failure failure) const;
    void groupForURL(std::string url, GroupResult result, Failure failure) const;

    // The folder of the device's library, process-wide (empty until set: lookups then fail).
    static void setDeviceFolder(std::string folder);
    static std::string deviceFolder();
    // Test control, process-wide: while set, every lookup by address is refused on the library's
    // thread (kAssetsLibraryAccessUserDeniedError), as when the user denied access.
    static void setAccessRefused(bool refused);

private:
    std::string folder_;
    std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
