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
// A subfolder declares its group type in a manifest, ".album.json" ({"type": 4}): an album (2, the
// default), an event (4), faces (8) or a photo stream (32). Besides the saved photos and the albums,
// the whole library (type 1, "Library") holds every asset; it is found by enumeration and lookup.
//
// Lookups, enumerations and changes run on the library's own thread and answer there. Each library
// instance posts kAssetsLibraryChangedNotification (object: the instance) on its thread when the
// folder changes through the operations below: with the four keys, each an array of addresses, or
// with no userInfo for a change it cannot describe. Thread-safe.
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
#include "platform/graphics/geometry.h"

namespace platform {

class DispatchQueue;
class Image;

// The library's error domain and the codes it answers with.
inline constexpr const char* kAssetsLibraryErrorDomain = "ALAssetsLibraryErrorDomain";
inline constexpr std::int64_t kAssetsLibraryDataUnavailableError = -3310;
inline constexpr std::int64_t kAssetsLibraryAccessUserDeniedError = -3311;
// A change whose confirmation the user declined.
inline constexpr const char* kPhotoLibraryChangeErrorDomain = "NSCocoaErrorDomain";
inline constexpr std::int64_t kPhotoLibraryChangeDeclinedError = 3072;

// The library-changed notification and its userInfo keys.
inline constexpr const char* kAssetsLibraryChangedNotification = "ALAssetsLibraryChangedNotification";
inline constexpr const char* kAssetLibraryUpdatedAssetsKey = "ALAssetLibraryUpdatedAssetsKey";
inline constexpr const char* kAssetLibraryInsertedAssetGroupsKey = "ALAssetLibraryInsertedAssetGroupsKey";
inline constexpr const char* kAssetLibraryUpdatedAssetGroupsKey = "ALAssetLibraryUpdatedAssetGroupsKey";
inline constexpr const char* kAssetLibraryDeletedAssetGroupsKey = "ALAssetLibraryDeletedAssetGroupsKey";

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
    // The picture fitted within `screenPixels` (never enlarged), from the photo or from a video's
    // poster (set by the asset); null when there is nothing to decode.
    Image fullScreenImage(Size screenPixels = kFullScreenPixels) const;

    static constexpr Size kFullScreenPixels{1080, 1920};
    std::string posterPath;   // videos only: the poster picture's file, or empty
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
    // Representation type (uniform type identifier) to address; empty without a representation.
    Dictionary urls() const;
    // The MIME type of the default representation; nullopt when it has none or the type is unknown.
    std::optional<std::string> mimeType() const;
    // A thumbnail keeping the asset's aspect ratio, its longer side at most 256 pixels, made from the
    // photo or from a video's poster; null for a video without a poster and for pictures that cannot
    // be decoded.
    Image aspectRatioThumbnail() const;
    // A square thumbnail (kThumbnailSide pixels), the middle of the picture scaled to fill it; made
    // from the photo or from a video's poster; null as above.
    Image thumbnail() const;

    static constexpr double kThumbnailSide = 150;
};

struct AssetsGroup {
    // The platform's group type bits.
    enum Type : unsigned {
        Library = 1u << 0,
        Album = 1u << 1,
        Event = 1u << 2,
        Faces = 1u << 3,
        SavedPhotos = 1u << 4,
        PhotoStream = 1u << 5,
    };

    std::string url;
    std::string persistentID;
    std::string name;
    Type type = Album;
    std::vector<std::shared_ptr<const Asset>> assets;   // oldest first

    // The square thumbnail of the group's newest asset; null for an empty group.
    Image posterImage() const;
};

// The change under way inside PhotoLibrary::performChanges (library thread only).
class PhotoLibraryChange {
public:
    // The assets of these addresses that the library holds, in the order given.
    std::vector<std::shared_ptr<const Asset>> fetchAssets(const std::vector<std::string>& urls);
    // Asks for their deletion when the change ends (after the user's confirmation).
    void deleteAssets(const std::vector<std::shared_ptr<const Asset>>& assets);

private:
    friend class PhotoLibrary;
    explicit PhotoLibraryChange(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
    std::vector<std::shared_ptr<const Asset>> deletions_;
};

class PhotoLibrary {
public:
    using AssetResult = std::function<void(std::shared_ptr<const Asset>)>;
    using GroupResult = std::function<void(std::shared_ptr<const AssetsGroup>)>;
    using Failure = std::function<void(const Error&)>;
    // Each group, then null at the end (also after a stop); setting *stop ends the enumeration.
    using GroupsBlock = std::function<void(std::shared_ptr<const AssetsGroup> group, bool* stop)>;
    // Each asset with its index, then null with kNotFound at the end (also after a stop).
    using AssetsBlock = std::function<void(std::shared_ptr<const Asset> asset, std::size_t index, bool* stop)>;
    using ChangeCompletion = std::function<void(bool success, const std::optional<Error>& error)>;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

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

    // On the library's thread: the groups whose type shares a bit with `types` (saved photos, the
    // albums by name, then the whole library), or `failure` while access is refused or the folder
    // cannot be read.
    void enumerateGroupsWithTypes(unsigned types, GroupsBlock block, Failure failure) const;
    // On the library's thread: the group's assets (as it was looked up), oldest first; `failure`
    // while access is refused.
    void enumerateAssets(std::shared_ptr<const AssetsGroup> group, AssetsBlock block, Failure failure) const;
    // The same with options: with `reverse` the newest asset comes first; each asset keeps its
    // index in the group.
    enum EnumerationOptions : unsigned { EnumerationReverse = 1u << 1 };
    void enumerateAssetsWithOptions(std::shared_ptr<const AssetsGroup> group, unsigned options, AssetsBlock block,
                                    Failure failure) const;

    // One change on the library's thread: `changes` runs with the change; deletions it asks for wait
    // for the user's confirmation (answerPendingDeletion), then happen. `completion` runs on the
    // library's thread with the success flag and, on failure, the error (access refused, confirmation
    // declined, a file that cannot be removed). A change asking for nothing succeeds at once.
    // Deleted files move, with their sidecars, to the recently-deleted album (recentlyDeletedFolder),
    // which is no group of the library.
    void performChanges(std::function<void(PhotoLibraryChange&)> changes, ChangeCompletion completion) const;

    // Changes of the folder for tests and the host, each posting the notification to every library
    // over it. Names are plain names (a file, an album); nothing outside the folder is touched.
    // Copies `file` into the album (created, type 2, when missing) or the folder itself; the new
    // asset's address.
    static std::optional<std::string> importPhoto(const std::string& folder, const std::string& file,
                                                  const std::string& album = {}, Error* error = nullptr);
    // Imports every photo and video of the folder `source` (not its subfolders), each with its
    // sidecar, in name order; other files are skipped. The new assets' addresses; nothing, with
    // `error` set, when `source` cannot be read.
    static std::optional<std::vector<std::string>> importFolder(const std::string& folder, const std::string& source,
                                                                const std::string& album = {}, Error* error = nullptr);
    // Creates an album folder with its type in the manifest; false when it exists or cannot be made.
    static bool createAlbum(const std::string& folder, const std::string& name,
                            AssetsGroup::Type type = AssetsGroup::Album);
    // Removes a photo ("name" or "album/name", with its sidecar) or a whole album ("album").
    static bool removeItem(const std::string& folder, const std::string& relativePath, Error* error = nullptr);
    // Where deleted files go: the hidden folder ".RecentlyDeleted" of the library's folder, each file
    // under its path in the library.
    static std::string recentlyDeletedFolder(const std::string& folder);
    // Posts the notification without userInfo, as after a change the library cannot describe.
    static void notifyWholeChange(const std::string& folder);

    // The deletions waiting for the user's confirmation, oldest first (how many assets each).
    static std::vector<std::size_t> pendingDeletions();
    // Answers the oldest pending deletion; false when none waits.
    static bool answerPendingDeletion(bool allow);
    // Waits (real time, at most `seconds`) until a deletion is pending; whether one is.
    static bool waitForPendingDeletion(double seconds);

    // The folder of the device's library, process-wide (empty until set: lookups then fail).
    static void setDeviceFolder(std::string folder);
    static std::string deviceFolder();
    // Test control, process-wide: while set, every lookup by address is refused on the library's
    // thread (kAssetsLibraryAccessUserDeniedError), as when the user denied access.
    static void setAccessRefused(bool refused);

private:
    std::string folder_;
    std::shared_ptr<DispatchQueue> queue_;
    std::shared_ptr<void> registration_;   // this library in the process-wide list of libraries
};

}  // namespace platform
