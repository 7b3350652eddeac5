#include "photo_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include <libexif/exif-data.h>

#include "platform/crypto/crypto.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "platform/graphics/image.h"

namespace platform {

namespace {

constexpr std::string_view kAssetPrefix = "assets-library://asset/";
constexpr std::string_view kGroupPrefix = "assets-library://group/";
constexpr const char* kSavedPhotosName = "Camera Roll";
constexpr std::string_view kSidecarExtension = ".json";

struct FileKind {
    std::string_view extension;   // lower case
    std::string_view uti;
    std::string_view urlExtension;
    Asset::Type type;
};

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

constexpr double kThumbnailSide = 256;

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
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
        entry && entry->format == EXIF_FORMAT_ASCII && entry->size >= 19) {
        const std::string_view value(reinterpret_cast<const char*>(entry->data), 19);
        date = DateFormatter("yyyy:MM:dd HH:mm:ss", "en_US_POSIX").date(value);
    }
    exif_data_unref(exif);
    return date;
}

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

    Dictionary sidecar;
    if (const auto json = fs::readText(path + std::string(kSidecarExtension)))
        if (const auto value = Value::fromJson(*json); value && value->isDictionary()) sidecar = value->dictionary();
    std::optional<Date> date;
    if (const auto text = sidecar.at("date").asText())
        date = DateFormatter("yyyy-MM-dd'T'HH:mm:ssXXX", "en_US_POSIX").date(*text);
    if (!date && kind->uti == "public.jpeg") date = exifDateTimeOriginal(path);
    if (!date) date = fs::modificationDate(path);
    asset->date = date.value_or(Date{});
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
    asset->defaultRepresentation = std::move(representation);
    return asset;
}

bool isHidden(const std::string& name) { return name.empty() || name.front() == '.'; }

// The assets of one folder's files, without the photos that its videos name as their posters.
std::vector<std::shared_ptr<const Asset>> folderAssets(const std::string& folder, const std::string& relativeFolder) {
    const std::string prefix = relativeFolder.empty() ? "" : relativeFolder + "/";
    std::vector<std::shared_ptr<const Asset>> assets;
    std::set<std::string> posters;
    for (const auto& name : fs::contentsOfDirectory(relativeFolder.empty() ? folder : folder + "/" + relativeFolder)) {
        if (isHidden(name) || (relativeFolder.empty() && fs::isDirectory(folder + "/" + name))) continue;
        auto asset = makeAsset(folder, prefix + name);
        if (!asset) continue;
        if (!asset->posterPath.empty()) posters.insert(asset->posterPath);
        assets.push_back(std::move(asset));
    }
    std::erase_if(assets, [&](const auto& asset) {
        return asset->type == Asset::Type::Photo && posters.contains(asset->defaultRepresentation->path);
    });
    return assets;
}

std::shared_ptr<AssetsGroup> makeGroup(const std::string& relativeFolder, std::string name, AssetsGroup::Type type) {
    auto group = std::make_shared<AssetsGroup>();
    group->persistentID = identifierFor("group/" + relativeFolder);
    group->url = std::string(kGroupPrefix) + "?id=" + group->persistentID;
    group->name = std::move(name);
    group->type = type;
    return group;
}

void sortByDate(std::vector<std::shared_ptr<const Asset>>& assets) {
    std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) {
        return std::tie(a->date, a->defaultRepresentation->path) < std::tie(b->date, b->defaultRepresentation->path);
    });
}

// The groups of the folder now; nullopt when it cannot be read.
std::optional<std::vector<std::shared_ptr<const AssetsGroup>>> scan(const std::string& folder) {
    if (!fs::isDirectory(folder)) return std::nullopt;
    auto savedPhotos = makeGroup("", kSavedPhotosName, AssetsGroup::SavedPhotos);
    std::vector<std::shared_ptr<const AssetsGroup>> albums;
    savedPhotos->assets = folderAssets(folder, "");
    for (const auto& name : fs::contentsOfDirectory(folder)) {
        if (isHidden(name) || !fs::isDirectory(folder + "/" + name)) continue;
        auto album = makeGroup(name, name, AssetsGroup::Album);
        album->assets = folderAssets(folder, name);
        savedPhotos->assets.insert(savedPhotos->assets.end(), album->assets.begin(), album->assets.end());
        sortByDate(album->assets);
        albums.push_back(std::move(album));
    }
    sortByDate(savedPhotos->assets);
    std::vector<std::shared_ptr<const AssetsGroup>> groups{std::move(savedPhotos)};
    groups.insert(groups.end(), albums.begin(), albums.end());   // by name, as listed
    return groups;
}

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

std::size_t AssetRepresentation::getBytes(std::span<std::uint8_t> buffer, std::int64_t offset, Error* error) const {
    const int fd = offset < 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = dataUnavailable("the asset's file cannot be read");
        return 0;
    }
    std::size_t total = 0;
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

std::vector<std::string> Asset::representationURLs() const {
    if (!defaultRepresentation) return {};
    return {defaultRepresentation->url};
}

std::optional<std::string> Asset::mimeType() const {
    if (!defaultRepresentation) return std::nullopt;
    return mimeTypeForUTI(defaultRepresentation->uti);
}

Image Asset::aspectRatioThumbnail() const {
    const std::string source = type == Type::Video ? posterPath : defaultRepresentation ? defaultRepresentation->path : "";
    if (source.empty()) return {};
    const Image image = Image::fromFile(source);
    if (!image) return {};
    const Size size = image.size();
    const double factor = std::min(1.0, kThumbnailSide / std::max(size.width, size.height));
    return image.scaled({std::max(1.0, std::round(size.width * factor)), std::max(1.0, std::round(size.height * factor))});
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

PhotoLibrary::PhotoLibrary(std::string folder)
    : folder_(std::move(folder)), queue_(DispatchQueue::serial("PhotoLibrary")) {}

PhotoLibrary::~PhotoLibrary() = default;

std::vector<std::shared_ptr<const AssetsGroup>> PhotoLibrary::groups() const {
    return scan(folder_).value_or(std::vector<std::shared_ptr<const AssetsGroup>>{});
}

void PhotoLibrary::assetForURL(std::string url, AssetResult result, Failure failure) const {
    queue_->async([folder = folder_, url = std::move(url), result = std::move(result), failure = std::move(failure)] {
        if (accessRefused) {
            if (failure) failure(accessDenied());
            return;
        }
        const auto groups = scan(folder);
        if (!groups) {
            if (failure) failure(dataUnavailable("the photo library cannot be read"));
            return;
        }
        std::shared_ptr<const Asset> found;
        if (const auto id = identifierOf(url, kAssetPrefix)) {
            const auto& assets = groups->front()->assets;   // the saved photos hold them all
            const auto it = std::find_if(assets.begin(), assets.end(),
                                         [&](const auto& asset) { return identifierOf(asset->url, kAssetPrefix) == id; });
            if (it != assets.end()) found = *it;
        }
        if (result) result(std::move(found));
    });
}

void PhotoLibrary::groupForURL(std::string url, GroupResult result, Failure failure) const {
    queue_->async([folder = folder_, url = std::move(url), result = std::move(result), failure = std::move(failure)] {
        if (accessRefused) {
            if (failure) failure(accessDenied());
            return;
        }
        const auto groups = scan(folder);
        if (!groups) {
            if (failure) failure(dataUnavailable("the photo library cannot be read"));
            return;
        }
        std::shared_ptr<const AssetsGroup> found;
        if (const auto id = identifierOf(url, kGroupPrefix)) {
            const auto it = std::find_if(groups->begin(), groups->end(),
                                         [&](const auto& group) { return group->persistentID == *id; });
            if (it != groups->end()) found = *it;
        }
        if (result) result(std::move(found));
    });
}

}  // namespace platform
