/*
 * Turns a folder of photos and movies into a library of groups and assets, and carries out changes
 * to it on disk. A scan lists the folder and its direct subfolders, makes one asset per file of a
 * known kind, reusing cached ones, and puts the saved photos first. Asynchronous calls run on
 * their library's serial queue with a copy of the folder path and do not touch the library object.
 * Edits change the files first and then notify the registered libraries over the same folder.
 * Deletions asked for in performChanges wait in a process-wide queue for answerPendingDeletion.
 */
#include "photo_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include <libexif/exif-data.h>

#include "platform/crypto/crypto.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/graphics/image.h"

namespace platform {

namespace {

constexpr std::string_view kAssetPrefix = "assets-library://asset/";
constexpr std::string_view kGroupPrefix = "assets-library://group/";
constexpr const char* kSavedPhotosName = "Camera Roll";
constexpr const char* kLibraryName = "Library";
constexpr const char* kAlbumManifest = ".album.json";
constexpr std::string_view kSidecarExtension = ".json";

struct FileKind {
    std::string_view extension;   // lower case
    std::string_view uti;
    std::string_view urlExtension;
    Asset::Type type;
};

// A file whose extension is not listed is no asset, which keeps sidecars such as "a.jpg.json" out
// of listings. Both JPEG spellings share the same values, so "a.jpeg" gets an address ending in
// "ext=JPG".
constexpr std::array<FileKind, 8> kFileKinds{{
    {"jpg", "public.jpeg", "JPG", Asset::Type::Photo},
    {"jpeg", "public.jpeg", "JPG", Asset::Type::Photo},
    {"png", "public.png", "PNG", Asset::Type::Photo},
    {"gif", "com.compuserve.gif", "GIF", Asset::Type::Photo},
    {"mov", "com.apple.quicktime-movie", "MOV", Asset::Type::Video},
    {"mp4", "public.mpeg-4", "MP4", Asset::Type::Video},
    {"m4v", "com.apple.m4v-video", "M4V", Asset::Type::Video},
    {"3gp", "public.3gpp", "3GP", Asset::Type::Video},
}};

struct TypePair {
    std::string_view uti;
    std::string_view mimeType;
};

constexpr std::array<TypePair, 8> kMimeTypes{{
    {"public.jpeg", "image/jpeg"},
    {"public.png", "image/png"},
    {"com.compuserve.gif", "image/gif"},
    {"public.tiff", "image/tiff"},
    {"com.apple.quicktime-movie", "video/quicktime"},
    {"public.mpeg-4", "video/mp4"},
    {"com.apple.m4v-video", "video/x-m4v"},
    {"public.3gpp", "video/3gpp"},
}};

constexpr double kAspectThumbnailSide = 256;
// The leading dot makes isHidden true for it, so scans skip the folder and deleted files leave the
// groups without a special case.
constexpr std::string_view kRecentlyDeletedFolder = ".RecentlyDeleted";

std::atomic<bool> accessRefused{false};

std::mutex& deviceFolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& deviceFolderPath() {
    static std::string folder;
    return folder;
}

Error accessDenied() {
    return {kAssetsLibraryErrorDomain, kAssetsLibraryAccessUserDeniedError,
            Dictionary{{Error::kLocalizedDescriptionKey, Value("the user denied access to the photo library")}}};
}

Error dataUnavailable(const std::string& what) {
    return {kAssetsLibraryErrorDomain, kAssetsLibraryDataUnavailableError,
            Dictionary{{Error::kLocalizedDescriptionKey, Value(what)}}};
}

// An identifier in the form of a UUID, from the MD5 of `seed`.
std::string identifierFor(std::string_view seed) {
    // The 16 digest bytes give 32 hex digits, and dashes before bytes 4, 6, 8 and 10 split them
    // 8-4-4-4-12. The seed alone decides the result: the same relative path gets the same
    // identifier in each run, and a renamed file gets a new one.
    const Data digest = crypto::md5(crypto::bytesOf(seed));
    std::string id;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", digest[i]);
        id += hex;
    }
    return id;
}

// The "id" of an address's query, when the address starts with `prefix`.
std::optional<std::string> identifierOf(std::string_view url, std::string_view prefix) {
    if (!url.starts_with(prefix)) return std::nullopt;
    const auto query = url.find('?');
    if (query == std::string_view::npos) return std::nullopt;
    for (const auto& pair : text::split(url.substr(query + 1), "&"))
        if (pair.starts_with("id=")) return pair.substr(3);
    return std::nullopt;
}

std::optional<Date> exifDateTimeOriginal(const std::string& path) {
    ExifData* exif = exif_data_new_from_file(path.c_str());
    if (!exif) return std::nullopt;
    std::optional<Date> date;
    // "2014:03:01 12:30:05" is 19 characters long; the size is tested first because the entry's
    // bytes carry their own length and need not end in a zero.
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
        entry && entry->format == EXIF_FORMAT_ASCII && entry->size >= 19) {
        const std::string_view value(reinterpret_cast<const char*>(entry->data), 19);
        date = DateFormatter("yyyy:MM:dd HH:mm:ss", "en_US_POSIX").date(value);
    }
    exif_data_unref(exif);
    return date;
}

// Builds an asset from a file's name, its sidecar and, where needed, its EXIF data. Null comes
// back for an unknown extension alone: existence is not tested, so importPhoto can check a name
// before copying, and removeItem has to ask for the file separately.
std::shared_ptr<const Asset> makeAsset(const std::string& folder, const std::string& relativePath) {
    const std::string extension = text::lowercase(fs::extension(relativePath));
    const auto kind = std::find_if(kFileKinds.begin(), kFileKinds.end(),
                                   [&](const FileKind& k) { return k.extension == extension; });
    if (kind == kFileKinds.end()) return nullptr;

    const std::string path = folder + "/" + relativePath;
    const std::string urlExtension(kind->urlExtension);
    auto asset = std::make_shared<Asset>();
    asset->url = std::string(kAssetPrefix) + "asset." + urlExtension + "?id=" + identifierFor("asset/" + relativePath) +
                 "&ext=" + urlExtension;
    asset->type = kind->type;

    // The sidecar of "a.jpg" is "a.jpg.json". If it is missing or holds no JSON dictionary, this
    // stays empty and the fields below fall back to their defaults.
    Dictionary sidecar;
    if (const auto json = fs::readText(path + std::string(kSidecarExtension)))
        if (const auto value = Value::fromJson(*json); value && value->isDictionary()) sidecar = value->dictionary();
    // Sources are tried in this order: sidecar, EXIF (JPEG files alone), the file's modification
    // time, and last a default Date. A sidecar date that does not parse falls through to the next
    // source.
    std::optional<Date> date;
    if (const auto text = sidecar.at("date").asText())
        date = DateFormatter("yyyy-MM-dd'T'HH:mm:ssXXX", "en_US_POSIX").date(*text);
    if (!date && kind->uti == "public.jpeg") date = exifDateTimeOriginal(path);
    if (!date) date = fs::modificationDate(path);
    asset->date = date.value_or(Date{});
    // Movies are not opened here; length and still picture come from the sidecar. The poster is a
    // file beside the movie, and folderAssets later uses its path to hide that picture.
    if (kind->type == Asset::Type::Video) {
        asset->duration = sidecar.at("duration").toDouble(0);
        if (const auto poster = sidecar.at("poster").asText(); poster && fs::isSafeName(*poster))
            asset->posterPath = fs::join(fs::deletingLastComponent(path), *poster);
    }

    auto representation = std::make_shared<AssetRepresentation>();
    representation->url = asset->url;
    representation->filename = fs::lastComponent(relativePath);
    representation->uti = std::string(kind->uti);
    representation->size = fs::fileSize(path).value_or(0);
    representation->path = path;
    representation->posterPath = asset->posterPath;
    asset->defaultRepresentation = std::move(representation);
    return asset;
}

// Album manifests, the recently-deleted folder and half-imported files start with a dot, so this
// one test keeps them out of listings. Imports and new albums are refused such names.
bool isHidden(const std::string& name) { return name.empty() || name.front() == '.'; }

// What identifies one state of a file: a file written again, replaced or removed gets another.
struct FileStamp {
    bool exists = false;
    bool directory = false;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    std::int64_t modified = 0;   // nanoseconds
    std::int64_t changed = 0;    // nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp fileStamp(const std::string& path) {
    struct stat info {};
    // A missing file gives the default stamp, with exists false. Two such stamps are equal, so a
    // photo that still has no sidecar counts as unchanged, while a sidecar added later makes the
    // stamps differ.
    if (::stat(path.c_str(), &info) != 0) return {};
    const auto nanos = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {true, S_ISDIR(info.st_mode), std::int64_t(info.st_size), std::uint64_t(info.st_ino), nanos(info.st_mtim),
            nanos(info.st_ctim)};
}

// The assets last made from each folder's files, by name: a file whose stamp and whose sidecar's
// stamp have not moved is not read again (no sidecar parse, no EXIF), and its asset object is
// shared by every reading. Each reading of a folder keeps just the files it found.
class AssetCache {
public:
    static AssetCache& instance() {
        static auto* cache = new AssetCache;   // never destroyed: library threads may outlive statics
        return *cache;
    }

    struct Entry {
        FileStamp file, sidecar;
        std::shared_ptr<const Asset> asset;   // null: not an asset
    };
    using Folder = std::unordered_map<std::string, Entry>;

    // Moves the folder's entries out, so they can be read without the lock; folderAssets hands
    // back a fresh map through put. A second reading that starts meanwhile finds nothing here.
    Folder take(const std::string& path) {
        std::lock_guard lock(mutex_);
        // Dates read from EXIF are in the default zone: another zone reads every file again.
        if (std::string zone = defaultTimeZone(); zone != zone_) {
            folders_.clear();
            zone_ = std::move(zone);
        }
        const auto it = folders_.find(path);
        if (it == folders_.end()) return {};
        Folder found = std::move(it->second);
        folders_.erase(it);
        return found;
    }
    void put(const std::string& path, Folder entries) {
        std::lock_guard lock(mutex_);
        folders_[path] = std::move(entries);
        // Folders gone since (removed albums, libraries of finished runs) are dropped now and then.
        if (folders_.size() > pruneAbove_) {
            // The pass asks the file system about each folder under the lock, so the next one is
            // put off until the map has doubled: with 40 folders left it comes above 80, with 10
            // left the floor of 64 applies.
            std::erase_if(folders_, [](const auto& folder) { return !fs::isDirectory(folder.first); });
            pruneAbove_ = std::max<std::size_t>(64, folders_.size() * 2);
        }
    }

private:
    std::mutex mutex_;
    std::size_t pruneAbove_ = 64;
    std::string zone_;
    std::unordered_map<std::string, Folder> folders_;
};

// The assets of one folder's files, without the photos that its videos name as their posters.
std::vector<std::shared_ptr<const Asset>> folderAssets(const std::string& folder, const std::string& relativeFolder) {
    // With folder "/p" and relativeFolder "Trip" the directory is "/p/Trip" and a file becomes
    // "Trip/a.jpg"; with an empty relativeFolder it stays "a.jpg". This relative form seeds the
    // asset's identifier.
    const std::string prefix = relativeFolder.empty() ? "" : relativeFolder + "/";
    const std::string directory = relativeFolder.empty() ? folder : folder + "/" + relativeFolder;
    std::vector<std::shared_ptr<const Asset>> assets;
    std::set<std::string> posters;
    // Two readings of one folder at once each read what they miss; the later one's entries stay.
    AssetCache::Folder known = AssetCache::instance().take(directory);
    AssetCache::Folder seen;
    seen.reserve(known.size());
    for (const auto& name : fs::contentsOfDirectory(directory)) {
        if (isHidden(name)) continue;
        const std::string path = directory + "/" + name;
        // Taken before the file is read: if it changes during makeAsset, the stored stamp is the
        // old one and the next reading sees a difference.
        const FileStamp stamp = fileStamp(path);
        if (!stamp.exists || stamp.directory) continue;
        const FileStamp sidecarStamp = fileStamp(path + std::string(kSidecarExtension));
        std::shared_ptr<const Asset> asset;
        if (const auto it = known.find(name);
            it != known.end() && it->second.file == stamp && it->second.sidecar == sidecarStamp)
            asset = it->second.asset;
        else
            asset = makeAsset(folder, prefix + name);
        seen.emplace(name, AssetCache::Entry{stamp, sidecarStamp, asset});
        if (!asset) continue;
        if (!asset->posterPath.empty()) posters.insert(asset->posterPath);
        assets.push_back(std::move(asset));
    }
    // The cache gets the entries before posters are filtered out. Whether a photo is a poster
    // depends on the sidecars of other files, so it is decided afresh on each reading.
    AssetCache::instance().put(directory, std::move(seen));
    // A movie whose sidecar names "clip.jpg" hides that photo here. This needs a second pass,
    // because the photo may be listed before its movie. A movie stays even when it is named as a
    // poster.
    std::erase_if(assets, [&](const auto& asset) {
        return asset->type == Asset::Type::Photo && posters.contains(asset->defaultRepresentation->path);
    });
    return assets;
}

// The relative folder alone gives the identity: "group/" for the saved photos, "group/Trip" for an
// album. So holdingGroupUrls and removeItem can build a throwaway group with an empty name to
// learn its address.
std::shared_ptr<AssetsGroup> makeGroup(const std::string& relativeFolder, std::string name, AssetsGroup::Type type) {
    auto group = std::make_shared<AssetsGroup>();
    group->persistentID = identifierFor("group/" + relativeFolder);
    group->url = std::string(kGroupPrefix) + "?id=" + group->persistentID;
    group->name = std::move(name);
    group->type = type;
    return group;
}

// Oldest first. The path settles equal dates, so pictures taken in the same second keep one order
// from reading to reading. The assets must have a defaultRepresentation, which makeAsset sets.
void sortByDate(std::vector<std::shared_ptr<const Asset>>& assets) {
    std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) {
        return std::tie(a->date, a->defaultRepresentation->path) < std::tie(b->date, b->defaultRepresentation->path);
    });
}

bool isAlbumType(std::int64_t type) {
    return type == AssetsGroup::Album || type == AssetsGroup::Event || type == AssetsGroup::Faces ||
           type == AssetsGroup::PhotoStream;
}

// The type an album folder declares in its manifest; an album without one (or with another value).
AssetsGroup::Type albumType(const std::string& albumFolder) {
    if (const auto json = fs::readText(albumFolder + "/" + kAlbumManifest))
        if (const auto value = Value::fromJson(*json); value && value->isDictionary())
            if (const auto type = value->dictionary().at("type").toInt(0); isAlbumType(type))
                return static_cast<AssetsGroup::Type>(type);
    return AssetsGroup::Album;
}

// The seed has no "group/" in front, so an album folder called "library" (seed "group/library")
// gets a different identifier.
std::shared_ptr<AssetsGroup> makeLibraryGroup() {
    auto group = std::make_shared<AssetsGroup>();
    group->persistentID = identifierFor("library");
    group->url = std::string(kGroupPrefix) + "?id=" + group->persistentID;
    group->name = kLibraryName;
    group->type = AssetsGroup::Library;
    return group;
}

// The groups of the folder now, the whole-library group last when asked; nullopt when it cannot be read.
std::optional<std::vector<std::shared_ptr<const AssetsGroup>>> scan(const std::string& folder, bool withLibrary = false) {
    // Files directly in the folder go into the saved photos; each visible subfolder becomes an
    // album whose assets go into both. Folders inside an album are not entered, since folderAssets
    // skips directories.
    if (!fs::isDirectory(folder)) return std::nullopt;
    auto savedPhotos = makeGroup("", kSavedPhotosName, AssetsGroup::SavedPhotos);
    std::vector<std::shared_ptr<const AssetsGroup>> albums;
    savedPhotos->assets = folderAssets(folder, "");
    for (const auto& name : fs::contentsOfDirectory(folder)) {
        if (isHidden(name) || !fs::isDirectory(folder + "/" + name)) continue;
        auto album = makeGroup(name, name, albumType(folder + "/" + name));
        album->assets = folderAssets(folder, name);
        savedPhotos->assets.insert(savedPhotos->assets.end(), album->assets.begin(), album->assets.end());
        sortByDate(album->assets);
        albums.push_back(std::move(album));
    }
    sortByDate(savedPhotos->assets);
    std::shared_ptr<AssetsGroup> library;
    if (withLibrary) {
        library = makeLibraryGroup();
        library->assets = savedPhotos->assets;
    }
    // The saved photos must stay in front: findAsset and AssetPaths::remember read groups.front()
    // as the list of all assets.
    std::vector<std::shared_ptr<const AssetsGroup>> groups{std::move(savedPhotos)};
    groups.insert(groups.end(), albums.begin(), albums.end());   // by name, as listed
    if (library) groups.push_back(std::move(library));
    return groups;
}

// The groups on the library's thread; none, after telling `failure`, while access is refused or
// when the folder cannot be read.
std::optional<std::vector<std::shared_ptr<const AssetsGroup>>> readGroups(const std::string& folder,
                                                                         const std::function<void(const Error&)>& failure,
                                                                         bool withLibrary = false) {
    if (accessRefused) {
        if (failure) failure(accessDenied());
        return std::nullopt;
    }
    auto groups = scan(folder, withLibrary);
    if (!groups && failure) failure(dataUnavailable("the photo library cannot be read"));
    return groups;
}

std::shared_ptr<const Asset> findAsset(const std::vector<std::shared_ptr<const AssetsGroup>>& groups,
                                       std::string_view url) {
    const auto id = identifierOf(url, kAssetPrefix);
    if (!id) return nullptr;
    const auto& assets = groups.front()->assets;   // the saved photos hold them all
    const auto it = std::find_if(assets.begin(), assets.end(),
                                 [&](const auto& asset) { return identifierOf(asset->url, kAssetPrefix) == id; });
    return it == assets.end() ? nullptr : *it;
}

// Where the last full reading of each folder found its assets, by identifier, kept while the folder
// and its album folders keep their modification times (a file added, removed or renamed changes
// them): a lookup of one asset then reads that one file instead of the whole library.
class AssetPaths {
public:
    static AssetPaths& instance() {
        static auto* paths = new AssetPaths;   // never destroyed: library threads may outlive statics
        return *paths;
    }

    // The asset of `id` from its remembered file; nothing when the folder changed since its reading
    // (or was never read); a null asset when the reading did not find it.
    std::optional<std::shared_ptr<const Asset>> find(const std::string& folder, const std::string& id) {
        std::string relativePath;
        {
            std::lock_guard lock(mutex_);
            const auto it = folders_.find(folder);
            // The folder and the albums of the stored reading are stamped again and compared. A
            // new album needs no entry of its own, as creating it moves the parent folder's time;
            // an album that is gone counts as -1 and differs.
            if (it == folders_.end() || stampsOf(folder, it->second.albums) != it->second.stamps) return std::nullopt;
            const auto found = it->second.paths.find(id);
            if (found == it->second.paths.end()) return std::shared_ptr<const Asset>();
            relativePath = found->second;
        }
        // Outside the lock, since this may read a sidecar and EXIF data. It builds the asset from
        // the file as it is now, so a file edited in place is still described correctly.
        return makeAsset(folder, relativePath);
    }

    // Remembers a reading; `stamps` taken before it, so that a change made while it ran counts as later.
    // File times move in coarse ticks: a folder changed within the last seconds may change again
    // without a new time, so its reading is not kept.
    void remember(const std::string& folder, const std::vector<std::string>& albums, std::vector<double> stamps,
                  const std::vector<std::shared_ptr<const AssetsGroup>>& groups) {
        // With the clock at 1000 the limit is 998: a stamp of 990 lets the reading be kept, one of
        // 999 drops it, together with any older reading of the folder.
        const double settled = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
                               kSettledSeconds;
        if (std::any_of(stamps.begin(), stamps.end(), [&](double stamp) { return stamp > settled; })) {
            std::lock_guard lock(mutex_);
            folders_.erase(folder);
            return;
        }
        Reading reading{albums, std::move(stamps), {}};
        const std::string root = folder + "/";
        for (const auto& asset : groups.front()->assets) {
            const auto id = identifierOf(asset->url, kAssetPrefix);
            const auto& path = asset->defaultRepresentation->path;
            if (id && path.starts_with(root)) reading.paths.emplace(*id, path.substr(root.size()));
        }
        std::lock_guard lock(mutex_);
        folders_[folder] = std::move(reading);
    }

    static std::vector<double> stampsOf(const std::string& folder, const std::vector<std::string>& albums) {
        std::vector<double> stamps;
        stamps.push_back(fs::modificationDate(folder).value_or(Date{-1}).secondsSince1970);
        for (const auto& album : albums)
            stamps.push_back(fs::modificationDate(folder + "/" + album).value_or(Date{-1}).secondsSince1970);
        return stamps;
    }

private:
    static constexpr double kSettledSeconds = 2;
    struct Reading {
        std::vector<std::string> albums;
        std::vector<double> stamps;
        std::unordered_map<std::string, std::string> paths;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Reading> folders_;
};

// The asset of `url` in `folder`: from its remembered file, else from a full reading (remembered).
void findAssetForURL(const std::string& folder, const std::string& url,
                     const std::function<void(std::shared_ptr<const Asset>)>& result,
                     const std::function<void(const Error&)>& failure) {
    // While access is refused the short way is skipped, so that readGroups reports the refusal and
    // no remembered asset is returned.
    const auto id = identifierOf(url, kAssetPrefix);
    if (id && !accessRefused) {
        // The outer optional says whether the remembered reading is still current, the inner
        // pointer whether the asset exists: a null inside still answers the call without a scan.
        if (auto known = AssetPaths::instance().find(folder, std::string(*id))) {
            if (result) result(std::move(*known));
            return;
        }
    }
    std::vector<std::string> albums;
    for (const auto& name : fs::contentsOfDirectory(folder))
        if (!isHidden(name) && fs::isDirectory(folder + "/" + name)) albums.push_back(name);
    auto stamps = AssetPaths::stampsOf(folder, albums);
    const auto groups = readGroups(folder, failure);
    if (!groups) return;
    AssetPaths::instance().remember(folder, albums, std::move(stamps), *groups);
    if (result) result(findAsset(*groups, url));
}

// What the registry knows of a library: its folder and thread, and its identity as the sender.
struct LibraryRegistration {
    const PhotoLibrary* owner = nullptr;
    std::string folder;
    std::shared_ptr<DispatchQueue> queue;
    // Cleared by the destructor. A queued notification holds the registration itself, so it can
    // still read this flag after the library is gone.
    std::atomic<bool> alive{true};
};

// Every library instance, so that a change of a folder reaches each library over it.
struct LibraryRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<LibraryRegistration>> entries;
};

LibraryRegistry& libraryRegistry() {
    static auto* registry = new LibraryRegistry;
    return *registry;
}

Array textArray(const std::vector<std::string>& texts) {
    Array array;
    for (const auto& text : texts) array.emplace_back(text);
    return array;
}

// The addresses of the groups holding an asset at `relativePath`: its album, the saved photos, the library.
std::vector<std::string> holdingGroupUrls(const std::string& relativePath) {
    // "Trip/a.jpg" gives Trip, the saved photos and the library; "a.jpg" gives the last two. The
    // album must come first, because importPhoto takes the front element as a new album's address.
    std::vector<std::string> urls;
    if (const auto slash = relativePath.find('/'); slash != std::string::npos)
        urls.push_back(makeGroup(relativePath.substr(0, slash), "", AssetsGroup::Album)->url);
    urls.push_back(makeGroup("", "", AssetsGroup::SavedPhotos)->url);
    urls.push_back(makeLibraryGroup()->url);
    return urls;
}

// Cuts the folder and one slash: "/p" and "/p/Trip/a.jpg" give "Trip/a.jpg". The prefix is dropped
// by length and not compared, so the path must start with this very folder.
std::string relativePathOf(const std::string& folder, const Asset& asset) {
    const std::string& path = asset.defaultRepresentation->path;
    return path.size() > folder.size() + 1 ? path.substr(folder.size() + 1) : path;
}

void setError(Error* error, Error value) {
    if (error) *error = std::move(value);
}

Error changeDeclined() {
    return {kPhotoLibraryChangeErrorDomain, kPhotoLibraryChangeDeclinedError,
            Dictionary{{Error::kLocalizedDescriptionKey, Value("the user declined the change")}}};
}

// Deletions waiting for the user's answer.
struct PendingDeletion {
    std::size_t count = 0;
    std::function<void(bool)> answer;
};

struct PendingDeletions {
    std::mutex mutex;
    std::condition_variable added;
    std::deque<PendingDeletion> queue;
};

PendingDeletions& pendingDeletionQueue() {
    static auto* pending = new PendingDeletions;
    return *pending;
}

// The member pointer picks the column to compare, so "IMAGE/JPEG" in the mimeType column finds the
// "public.jpeg" row. The returned pointer leads into a constant table and stays valid.
const TypePair* findType(std::string_view value, std::string_view TypePair::*field) {
    const std::string lower = text::lowercase(value);
    const auto it =
        std::find_if(kMimeTypes.begin(), kMimeTypes.end(), [&](const TypePair& pair) { return pair.*field == lower; });
    return it == kMimeTypes.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> mimeTypeForUTI(std::string_view uti) {
    const auto* pair = findType(uti, &TypePair::uti);
    return pair ? std::optional<std::string>(pair->mimeType) : std::nullopt;
}

std::optional<std::string> utiForMIMEType(std::string_view mimeType) {
    const auto* pair = findType(mimeType, &TypePair::mimeType);
    return pair ? std::optional<std::string>(pair->uti) : std::nullopt;
}

// Returns how many bytes were copied from `offset`. A range running past the end gives a short
// count without an error, and a start past the end gives 0 the same way. Failure also returns 0,
// so a caller that needs the difference must pass `error`, which is left untouched on success.
std::size_t AssetRepresentation::getBytes(std::span<std::uint8_t> buffer, std::int64_t offset, Error* error) const {
    const int fd = offset < 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = dataUnavailable("the asset's file cannot be read");
        return 0;
    }
    std::size_t total = 0;
    // pread may deliver less than asked, so it is repeated until the buffer is full or the file
    // ends: if 6 of 10 bytes wanted from offset 4 arrive first, the next call asks for 4 bytes at
    // offset 10.
    while (total < buffer.size()) {
        const ssize_t got = ::pread(fd, buffer.data() + total, buffer.size() - total, offset + static_cast<off_t>(total));
        if (got < 0) {
            if (error) *error = dataUnavailable("the asset's file cannot be read");
            total = 0;
            break;
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return total;
}

Dictionary Asset::urls() const {
    if (!defaultRepresentation) return {};
    return Dictionary{{defaultRepresentation->uti, Value(defaultRepresentation->url)}};
}

std::vector<std::string> Asset::representationURLs() const {
    if (!defaultRepresentation) return {};
    return {defaultRepresentation->url};
}

std::optional<std::string> Asset::mimeType() const {
    if (!defaultRepresentation) return std::nullopt;
    return mimeTypeForUTI(defaultRepresentation->uti);
}

// Shrinks the whole picture and keeps its proportions. A movie uses its poster; one without a
// poster gives an empty image, as does a file that cannot be read as an image.
Image Asset::aspectRatioThumbnail() const {
    const std::string source = type == Type::Video ? posterPath : defaultRepresentation ? defaultRepresentation->path : "";
    if (source.empty()) return {};
    const Image image = Image::fromFile(source);
    if (!image) return {};
    const Size size = image.size();
    // 4000 by 3000 gives 256 / 4000 = 0.064 and so 256 by 192; the cap at 1 leaves smaller
    // pictures at their size. A side that would round to 0, as in 5 by 3000, is kept at 1.
    const double factor = std::min(1.0, kAspectThumbnailSide / std::max(size.width, size.height));
    return image.scaled({std::max(1.0, std::round(size.width * factor)), std::max(1.0, std::round(size.height * factor))});
}

// Cuts the largest centred square and scales it to kThumbnailSide both ways: from 400 by 300 it
// takes 300 by 300, starting 50 from the left. Without a cap at 1, small pictures are scaled to
// the same square too.
Image Asset::thumbnail() const {
    const std::string source = type == Type::Video ? posterPath : defaultRepresentation ? defaultRepresentation->path : "";
    if (source.empty()) return {};
    const Image image = Image::fromFile(source);
    if (!image) return {};
    const Size size = image.size();
    const double side = std::min(size.width, size.height);
    if (side <= 0) return {};
    const Image middle = image.cropped(Rect((size.width - side) / 2, (size.height - side) / 2, side, side));
    return middle ? middle.scaled({kThumbnailSide, kThumbnailSide}) : Image{};
}

Image AssetRepresentation::fullScreenImage(Size screenPixels) const {
    const std::string& source = !posterPath.empty() ? posterPath : path;
    if (source.empty() || screenPixels.width <= 0 || screenPixels.height <= 0) return {};
    const Image image = Image::fromFile(source);
    if (!image) return {};
    const Size size = image.size();
    // The tighter side decides: 4000 by 3000 on a 1000 by 1000 screen gives min(1, 0.25, 0.333) =
    // 0.25 and so 1000 by 750. A picture that already fits is returned without scaling.
    const double factor = std::min({1.0, screenPixels.width / size.width, screenPixels.height / size.height});
    if (factor >= 1.0) return image;
    return image.scaled({std::max(1.0, std::round(size.width * factor)), std::max(1.0, std::round(size.height * factor))});
}

// Assets are sorted oldest first, so the last one is the newest and gives the group its cover.
Image AssetsGroup::posterImage() const {
    return assets.empty() || !assets.back() ? Image{} : assets.back()->thumbnail();
}

std::string PhotoLibrary::recentlyDeletedFolder(const std::string& folder) {
    return fs::join(folder, kRecentlyDeletedFolder);
}

void PhotoLibrary::setDeviceFolder(std::string folder) {
    std::lock_guard lock(deviceFolderMutex());
    deviceFolderPath() = std::move(folder);
}

std::string PhotoLibrary::deviceFolder() {
    std::lock_guard lock(deviceFolderMutex());
    return deviceFolderPath();
}

void PhotoLibrary::setAccessRefused(bool refused) { accessRefused = refused; }

PhotoLibrary::PhotoLibrary() : PhotoLibrary(deviceFolder()) {}

// Each library gets a serial queue of its own, so its tasks run one after another, and a
// registration through which folder changes reach it. The functions that change a folder find
// their listeners through the registry.
PhotoLibrary::PhotoLibrary(std::string folder)
    : folder_(std::move(folder)), queue_(DispatchQueue::serial("PhotoLibrary")),
      registration_(std::make_shared<LibraryRegistration>()) {
    auto registration = std::static_pointer_cast<LibraryRegistration>(registration_);
    registration->owner = this;
    registration->folder = folder_;
    registration->queue = queue_;
    auto& registry = libraryRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.entries, [](const auto& entry) { return entry.expired(); });
    registry.entries.push_back(registration);
}

PhotoLibrary::~PhotoLibrary() { std::static_pointer_cast<LibraryRegistration>(registration_)->alive = false; }

std::vector<std::shared_ptr<const AssetsGroup>> PhotoLibrary::groups() const {
    return scan(folder_).value_or(std::vector<std::shared_ptr<const AssetsGroup>>{});
}

// `result` runs on the library's queue, with null when no asset has that address. When access is
// refused or the folder cannot be read, `failure` is called instead.
void PhotoLibrary::assetForURL(std::string url, AssetResult result, Failure failure) const {
    queue_->async([folder = folder_, url = std::move(url), result = std::move(result), failure = std::move(failure)] {
        findAssetForURL(folder, url, result, failure);
    });
}

void PhotoLibrary::groupForURL(std::string url, GroupResult result, Failure failure) const {
    queue_->async([folder = folder_, url = std::move(url), result = std::move(result), failure = std::move(failure)] {
        const auto groups = readGroups(folder, failure, true);
        if (!groups) return;
        std::shared_ptr<const AssetsGroup> found;
        if (const auto id = identifierOf(url, kGroupPrefix)) {
            const auto it = std::find_if(groups->begin(), groups->end(),
                                         [&](const auto& group) { return group->persistentID == *id; });
            if (it != groups->end()) found = *it;
        }
        if (result) result(std::move(found));
    });
}

namespace {

// Posts the notification on the thread of every library over `folder`; no userInfo for a whole change.
void postLibraryChange(const std::string& folder, Dictionary userInfo) {
    std::vector<std::shared_ptr<LibraryRegistration>> live;
    {
        auto& registry = libraryRegistry();
        std::lock_guard lock(registry.mutex);
        for (const auto& entry : registry.entries)
            if (auto locked = entry.lock()) live.push_back(std::move(locked));
    }
    for (const auto& registration : live) {
        // Compared as plain text: "/p" and "/p/" count as different folders, so libraries and
        // changes must spell it alike.
        if (registration->folder != folder) continue;
        registration->queue->async([registration, userInfo] {
            if (registration->alive)
                NotificationCenter::defaultCenter().post(kAssetsLibraryChangedNotification, registration->owner, userInfo);
        });
    }
}

// All four arguments are lists of addresses, so their order needs care. The four keys are present
// even when their lists are empty, unlike the empty dictionary of a whole change.
Dictionary changeInfo(const std::vector<std::string>& updatedAssets, const std::vector<std::string>& insertedGroups,
                      const std::vector<std::string>& updatedGroups, const std::vector<std::string>& deletedGroups) {
    return Dictionary{{kAssetLibraryUpdatedAssetsKey, Value(textArray(updatedAssets))},
                      {kAssetLibraryInsertedAssetGroupsKey, Value(textArray(insertedGroups))},
                      {kAssetLibraryUpdatedAssetGroupsKey, Value(textArray(updatedGroups))},
                      {kAssetLibraryDeletedAssetGroupsKey, Value(textArray(deletedGroups))}};
}

// Removes the assets' files and sidecars and tells the libraries; the first failure, if any.
std::optional<Error> removeAssets(const std::string& folder, const std::vector<std::shared_ptr<const Asset>>& assets) {
    // One failed file does not stop the others: the first error is kept for the return value, and
    // the notification names just the assets that were moved. If none were, nothing is posted.
    std::vector<std::string> urls, groups;
    std::optional<Error> failure;
    const std::string bin = PhotoLibrary::recentlyDeletedFolder(folder);
    for (const auto& asset : assets) {
        const std::string& path = asset->defaultRepresentation->path;
        // Into the recently-deleted album under the same relative path; an older file of that
        // name there gives way.
        const std::string target = fs::join(bin, relativePathOf(folder, *asset));
        const std::string sidecar = path + std::string(kSidecarExtension);
        fs::createDirectory(fs::deletingLastComponent(target));
        fs::removeItem(target);
        if (!fs::moveItem(path, target)) {
            if (!failure) failure = dataUnavailable("the asset's file cannot be removed");
            continue;
        }
        // An older sidecar left here would describe the newly moved file. The live sidecar follows
        // its file or, if it cannot be moved, is deleted, since a later file of the same name
        // would take its date.
        fs::removeItem(target + std::string(kSidecarExtension));
        if (fs::exists(sidecar) && !fs::moveItem(sidecar, target + std::string(kSidecarExtension))) fs::removeItem(sidecar);
        urls.push_back(asset->url);
        for (auto& url : holdingGroupUrls(relativePathOf(folder, *asset)))
            if (std::find(groups.begin(), groups.end(), url) == groups.end()) groups.push_back(std::move(url));
    }
    if (!urls.empty()) postLibraryChange(folder, changeInfo(urls, {}, groups, {}));
    return failure;
}

}  // namespace

std::vector<std::shared_ptr<const Asset>> PhotoLibraryChange::fetchAssets(const std::vector<std::string>& urls) {
    std::vector<std::shared_ptr<const Asset>> found;
    const auto groups = scan(folder_);
    if (!groups) return found;
    for (const auto& url : urls)
        if (auto asset = findAsset(*groups, url)) found.push_back(std::move(asset));
    return found;
}

// Records the wish; files are moved after the block has ended and the user has agreed. Null assets
// and those without a representation are dropped, because removeAssets reads defaultRepresentation
// without a test.
void PhotoLibraryChange::deleteAssets(const std::vector<std::shared_ptr<const Asset>>& assets) {
    for (const auto& asset : assets)
        if (asset && asset->defaultRepresentation) deletions_.push_back(asset);
}

// Calls the block for each group whose type shares a bit with `types`, then with null as the end
// mark. All groups are read before the first call.
void PhotoLibrary::enumerateGroupsWithTypes(unsigned types, GroupsBlock block, Failure failure) const {
    queue_->async([folder = folder_, types, block = std::move(block), failure = std::move(failure)] {
        const auto groups = readGroups(folder, failure, true);
        if (!groups) return;
        bool stop = false;
        for (const auto& group : *groups) {
            if (!(group->type & types)) continue;
            if (block) block(group, &stop);
            if (stop) break;
        }
        // Sent after a stop as well, so a caller can wait for null in both cases; after a failure
        // it is not sent.
        if (block) block(nullptr, &stop);
    });
}

void PhotoLibrary::enumerateAssets(std::shared_ptr<const AssetsGroup> group, AssetsBlock block, Failure failure) const {
    enumerateAssetsWithOptions(std::move(group), 0, std::move(block), std::move(failure));
}

// Walks the group object as it was read; the disk is not looked at, so later changes to the folder
// do not show. A null group gives just the end mark.
void PhotoLibrary::enumerateAssetsWithOptions(std::shared_ptr<const AssetsGroup> group, unsigned options,
                                              AssetsBlock block, Failure failure) const {
    queue_->async([group = std::move(group), options, block = std::move(block), failure = std::move(failure)] {
        if (accessRefused) {
            if (failure) failure(accessDenied());
            return;
        }
        bool stop = false;
        const std::size_t count = group ? group->assets.size() : 0;
        const bool reverse = (options & EnumerationReverse) != 0;
        for (std::size_t n = 0; n < count && !stop; ++n) {
            // With 3 assets in reverse, n = 0, 1, 2 gives i = 2, 1, 0. The block is told i, the
            // place in the group, in both directions.
            const std::size_t i = reverse ? count - 1 - n : n;
            if (block) block(group->assets[i], i, &stop);
        }
        if (block) block(nullptr, kNotFound, &stop);
    });
}

// Runs `changes` on the library's queue to collect deletions, then parks them until they are
// answered. The queue is not blocked meanwhile, so other requests go on. A block that asks for no
// deletion succeeds at once, without a question.
void PhotoLibrary::performChanges(std::function<void(PhotoLibraryChange&)> changes, ChangeCompletion completion) const {
    queue_->async([folder = folder_, queue = queue_, changes = std::move(changes), completion = std::move(completion)] {
        const auto complete = [completion](bool success, const std::optional<Error>& error) {
            if (completion) completion(success, error);
        };
        if (accessRefused) {
            complete(false, accessDenied());
            return;
        }
        PhotoLibraryChange change(folder);
        if (changes) changes(change);
        if (change.deletions_.empty()) {
            complete(true, std::nullopt);
            return;
        }
        auto& pending = pendingDeletionQueue();
        {
            std::lock_guard lock(pending.mutex);
            // Holds copies of the folder, queue and asset list: `change` ends with this task, and
            // the library may be gone when the answer comes.
            pending.queue.push_back(
                {change.deletions_.size(), [folder, queue, complete, deletions = change.deletions_](bool allow) {
                     // answerPendingDeletion calls this on its own caller's thread; going back to
                     // the queue keeps file changes and the completion on the library's thread.
                     queue->async([folder, complete, deletions, allow] {
                         if (!allow) {
                             complete(false, changeDeclined());
                             return;
                         }
                         const auto failure = removeAssets(folder, deletions);
                         complete(!failure, failure);
                     });
                 }});
        }
        pending.added.notify_all();
    });
}

std::vector<std::size_t> PhotoLibrary::pendingDeletions() {
    auto& pending = pendingDeletionQueue();
    std::lock_guard lock(pending.mutex);
    std::vector<std::size_t> counts;
    for (const auto& deletion : pending.queue) counts.push_back(deletion.count);
    return counts;
}

// Each question is taken out under the lock before it is answered, so two callers cannot answer
// the same one. True means a question was there, not that the files are gone: that work is still
// queued.
bool PhotoLibrary::answerPendingDeletion(bool allow) {
    auto& pending = pendingDeletionQueue();
    std::function<void(bool)> answer;
    {
        std::lock_guard lock(pending.mutex);
        if (pending.queue.empty()) return false;
        answer = std::move(pending.queue.front().answer);
        pending.queue.pop_front();
    }
    answer(allow);
    return true;
}

// True at once when a question is already waiting, since the predicate is tested before sleeping;
// it also filters out wake-ups without a question. False means the time ran out.
bool PhotoLibrary::waitForPendingDeletion(double seconds) {
    auto& pending = pendingDeletionQueue();
    std::unique_lock lock(pending.mutex);
    return pending.added.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !pending.queue.empty(); });
}

// Takes the files directly inside `source` one by one through importPhoto and returns the
// addresses of those accepted. A file of another kind, or one already there, is passed over
// silently; `error` is set just for a bad source or album name.
std::optional<std::vector<std::string>> PhotoLibrary::importFolder(const std::string& folder, const std::string& source,
                                                                   const std::string& album, Error* error) {
    if (!fs::isDirectory(source)) {
        setError(error, dataUnavailable("no such folder: " + source));
        return std::nullopt;
    }
    if (!album.empty() && (!fs::isSafeName(album) || isHidden(album))) {
        setError(error, dataUnavailable("not an album name: " + album));
        return std::nullopt;
    }
    std::vector<std::string> urls;
    const std::string target = album.empty() ? folder : folder + "/" + album;
    for (const auto& name : fs::contentsOfDirectory(source)) {
        const std::string path = source + "/" + name;
        if (isHidden(name) || name.ends_with(kSidecarExtension) || fs::isDirectory(path)) continue;
        // The sidecar goes first, so that the asset is dated by it from the start.
        const std::string sidecar = path + std::string(kSidecarExtension);
        const std::string targetSidecar = target + "/" + name + std::string(kSidecarExtension);
        // Copied just where neither the photo nor a sidecar of that name is at the target.
        // Otherwise it would change the details of a photo already held, or the clean-up below
        // could delete a sidecar this call did not write.
        const bool copiedSidecar = fs::exists(sidecar) && !fs::exists(target + "/" + name) && !fs::exists(targetSidecar) &&
                                   fs::createDirectory(target) && fs::copyItem(sidecar, targetSidecar);
        if (auto url = importPhoto(folder, path, album))
            urls.push_back(std::move(*url));
        else if (copiedSidecar)
            fs::removeItem(targetSidecar);
    }
    return urls;
}

// Checks the album name, the source file, its kind and the target name before anything is written,
// then copies and announces the new asset. A name already in use is refused; the existing file is
// not replaced.
std::optional<std::string> PhotoLibrary::importPhoto(const std::string& folder, const std::string& file,
                                                     const std::string& album, Error* error) {
    const std::string name = fs::lastComponent(file);
    if (!album.empty() && (!fs::isSafeName(album) || isHidden(album))) {
        setError(error, dataUnavailable("not an album name: " + album));
        return std::nullopt;
    }
    if (!fs::exists(file) || fs::isDirectory(file)) {
        setError(error, dataUnavailable("no such file: " + file));
        return std::nullopt;
    }
    const std::string relativePath = album.empty() ? name : album + "/" + name;
    if (!fs::isSafeName(name) || isHidden(name) || !makeAsset(folder, relativePath)) {
        setError(error, dataUnavailable("not a photo or video: " + file));
        return std::nullopt;
    }
    const std::string albumFolder = album.empty() ? folder : folder + "/" + album;
    // Asked before createDirectory below makes the folder, because afterwards a new album could
    // not be told from an old one.
    const bool newAlbum = !album.empty() && !fs::isDirectory(albumFolder);
    if (fs::exists(albumFolder + "/" + name)) {
        setError(error, dataUnavailable("the library already holds " + relativePath));
        return std::nullopt;
    }
    // Copied under a hidden name and then renamed: the library never shows a half-copied photo.
    const std::string copying = albumFolder + "/." + name + ".importing";
    if (!fs::createDirectory(albumFolder) || !fs::copyItem(file, copying) ||
        !fs::moveItem(copying, albumFolder + "/" + name)) {
        fs::removeItem(copying);
        setError(error, dataUnavailable("cannot write into the photo library"));
        return std::nullopt;
    }
    const auto asset = makeAsset(folder, relativePath);
    auto groups = holdingGroupUrls(relativePath);
    std::vector<std::string> inserted;
    if (newAlbum) {
        inserted.push_back(groups.front());
        groups.erase(groups.begin());
    }
    postLibraryChange(folder, changeInfo({asset->url}, inserted, groups, {}));
    return asset->url;
}

// A folder without a manifest reads as a plain album, so a manifest is written for the other types
// alone. If that fails the folder is removed again, since it would otherwise show up with the
// wrong type. A name already taken, even by a file, is refused.
bool PhotoLibrary::createAlbum(const std::string& folder, const std::string& name, AssetsGroup::Type type) {
    const std::string albumFolder = folder + "/" + name;
    if (!fs::isSafeName(name) || isHidden(name) || !isAlbumType(type) || fs::exists(albumFolder)) return false;
    if (!fs::createDirectory(albumFolder)) return false;
    if (type != AssetsGroup::Album &&
        !fs::writeAtomically(albumFolder + "/" + kAlbumManifest, Value(Dictionary{{"type", Value(int(type))}}).toJson())) {
        fs::removeItem(albumFolder);
        return false;
    }
    postLibraryChange(folder, changeInfo({}, {makeGroup(name, name, type)->url}, {}, {}));
    return true;
}

// Removes "a.jpg", "Trip/a.jpg" or the whole album "Trip"; three parts or more are refused. A
// single file goes through removeAssets into the recently-deleted folder, while an album's folder
// is deleted outright.
bool PhotoLibrary::removeItem(const std::string& folder, const std::string& relativePath, Error* error) {
    const auto parts = text::split(relativePath, "/");
    const bool named = !parts.empty() && parts.size() <= 2 &&
                       std::all_of(parts.begin(), parts.end(),
                                   [](const std::string& part) { return fs::isSafeName(part) && !isHidden(part); });
    if (!named) {
        setError(error, dataUnavailable("not a name in the photo library: " + relativePath));
        return false;
    }
    const std::string path = folder + "/" + relativePath;
    if (parts.size() == 1 && fs::isDirectory(path)) {
        std::vector<std::string> urls;
        for (const auto& asset : folderAssets(folder, relativePath)) urls.push_back(asset->url);
        if (!fs::removeItem(path)) {
            setError(error, dataUnavailable("cannot remove the album " + relativePath));
            return false;
        }
        // Its photos leave the saved photos and the library too.
        const auto holding = urls.empty() ? std::vector<std::string>{} : holdingGroupUrls(relativePath);
        // `relativePath` has no slash here, so `holding` names the saved photos and the library
        // but not the album, which goes into the deleted list. For an empty album no other group
        // changes.
        postLibraryChange(folder, changeInfo(urls, {}, holding, {makeGroup(relativePath, "", AssetsGroup::Album)->url}));
        return true;
    }
    const auto asset = fs::isDirectory(path) ? nullptr : makeAsset(folder, relativePath);
    if (!asset || !fs::exists(path)) {
        setError(error, dataUnavailable("the photo library holds no " + relativePath));
        return false;
    }
    if (auto failure = removeAssets(folder, {asset})) {
        setError(error, std::move(*failure));
        return false;
    }
    return true;
}

void PhotoLibrary::notifyWholeChange(const std::string& folder) { postLibraryChange(folder, {}); }

}  // namespace platform
