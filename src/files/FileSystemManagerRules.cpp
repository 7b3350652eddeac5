// The facade's capability rules, media types and icons: pure functions of the records, the system
// folder and the clipboard.
#include <algorithm>
#include <cctype>
#include <iterator>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "platform/graphics/image.h"
#include "storage/FileSystemHelper.h"

namespace {

// An empty list passes any condition, because std::all_of is true over nothing. A rule that must
// refuse an empty selection has to check the size itself, as canDeleteFiles does. The entries are
// dereferenced unchecked, so the list must not hold null records.
bool allOf(const CAFileList& files, bool (*condition)(const CARespFile&)) {
    return std::all_of(files.begin(), files.end(), [condition](const auto& file) { return condition(*file); });
}

// Zero and negative ids fail, among them the system folder ids listed in
// getMediaTypeWithSystemFolder, such as -12.
bool hasRealId(const CARespFile& file) { return file.fileId >= 1; }
bool isFile(const CARespFile& file) { return file.isFile(); }

std::string lowerCased(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can give for the non-ASCII bytes of a name.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The name's extension in lower case, empty without one.
std::string lowerExtension(const std::string& fileName) {
    // Only the part after the last dot counts: "a.tar.GZ" gives "gz", and "name." gives an empty
    // string just like a name without a dot.
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : lowerCased(fileName.substr(dot + 1));
}

bool imageExists(const std::string& name) { return platform::Image::hasNamed(name); }

const char* fileIconOfMediaType(std::int64_t mediaType) {
    switch (mediaType) {
        case 1: return "icon_file_image";
        case 2: return "icon_file_music";
        case 3: return "icon_file_video";
        case 4: return "icon_file_document";
        case 5: return "icon_file_html";
        case 6: return "icon_file_zip";
        default: return "icon_file_other";
    }
}

}  // namespace

bool FileSystemManager::canRenameFile(const CAFileList* files) {
    return files && files->size() == 1 && allOf(*files, hasRealId);
}

bool FileSystemManager::canCutFiles(const CAFileList* files) { return files != nullptr; }

// An empty list may be copied, since allOf holds for it; only null or a list with a folder in it
// is refused.
bool FileSystemManager::canCopyFiles(const CAFileList* files) { return files && allOf(*files, isFile); }

bool FileSystemManager::canDeleteFiles(const CAFileList* files) {
    return files && !files->empty() && allOf(*files, hasRealId);
}

bool FileSystemManager::canDownload(const CAFileList* files) { return files && allOf(*files, isFile); }

bool FileSystemManager::canShareFiles(const CAFileList* files) { return files && files->size() == 1; }

// Reads the media type stored in the record and does not ask the helper. The range 1 to 3 covers
// the types that fileIconOfMediaType shows as image, music and video.
bool FileSystemManager::canDlnaFiles(const CAFileList* files) {
    if (!files || files->size() != 1) return false;
    const std::int32_t mediaType = files->front()->mediaType;
    return mediaType >= 1 && mediaType <= 3;
}

// Refused for the whole selection when it is already shown in the private space, or when one
// record has no real id or carries a group space id.
bool FileSystemManager::canEncryptFiles(const CAFileList* files, std::int64_t systemFolderId) {
    return files && systemFolderId != kPrivateSpaceFolderId &&
           allOf(*files, [](const CARespFile& file) { return file.fileId >= 1 && file.groupSpaceId == 0; });
}

bool FileSystemManager::canDecryptFiles(const CAFileList* files, std::int64_t /*systemFolderId*/) {
    return files && allOf(*files, hasRealId);
}

// A three-way answer: 0 when the action does not apply (null, empty or several records), 2 when
// the single record's starLabel is 1, and 1 for any other label.
std::int32_t FileSystemManager::canStarLabel(const CAFileList* files) {
    if (!files || files->size() != 1) return 0;
    return files->front()->starLabel == 1 ? 2 : 1;
}

std::int32_t FileSystemManager::canCreateGroupSpace(const CAFileList* files) {
    if (!files || files->size() != 1 || files->front()->isFile()) return 0;
    return files->front()->groupSpaceId != 0 ? 2 : 1;
}

// The paste target must differ from the folder the clipboard was filled from and lie under the
// same system folder, and the clipboard must hold something.
bool FileSystemManager::canPasteFilesToFolder(std::int64_t folderId, std::int64_t systemFolderId) const {
    return folderId != helper_->copyCutSrcParentFolderId() && systemFolderId == helper_->copyCutSystemFolderId() &&
           !helper_->acopyCutFileList().empty();
}

bool FileSystemManager::canOnlinePreviewWithName(const std::string& fileName) const {
    return helper_->canOnlinePreviewWithName(fileName);
}

bool FileSystemManager::canOnlinePreviewWithFile(const CARespFile& file) const {
    return helper_->canOnlinePreviewWithFile(file);
}

std::int64_t FileSystemManager::getFileMediaType(const CARespFile& file) const { return helper_->getFileMediaType(file); }

std::int64_t FileSystemManager::getFileMediaTypeByName(const std::string& fileName) const {
    return helper_->getFileMediaTypeByName(fileName);
}

// Groups three or four folder ids under one media type. The order is not parallel: -13 gives 3 and
// -14 gives 2, matching the video and music cases of the icon switches. 0 means the folder implies
// no media type.
std::int64_t FileSystemManager::getMediaTypeWithSystemFolder(std::int64_t systemFolderId) {
    switch (systemFolderId) {
        case -12: case -10004: case -20001: return 1;
        case -13: case -10005: case -20002: return 3;
        case -14: case -10006: case -20003: return 2;
        case -15: case -10007: case -20004: return 4;
        case -16: return 7;
        default: return 0;
    }
}

// Keeps the input order. The result holds the same record objects as the input, so a change to a
// record shows in both lists.
CAFileList FileSystemManager::getSpecifyTypeData(std::int64_t mediaType, const CAFileList& files) {
    CAFileList result;
    std::copy_if(files.begin(), files.end(), std::back_inserter(result),
                 [mediaType](const auto& file) { return file->mediaType == mediaType; });
    return result;
}

std::string FileSystemManager::getIconWithFile(const CARespFile& file, std::int64_t systemFolderId) const {
    if (file.isFile()) {
        std::string extension = lowerExtension(file.fileName);
        // The newer Office extensions share the icon of the older ones, so "Plan.DOCX" looks for
        // "icon_file_doc".
        if (extension == "docx") extension = "doc";
        else if (extension == "pptx") extension = "ppt";
        else if (extension == "xlsx") extension = "xls";
        // An icon for the extension wins over the media type. The empty check keeps a name without
        // an extension from looking up the bare prefix "icon_file_".
        if (std::string byExtension = "icon_file_" + extension; !extension.empty() && imageExists(byExtension))
            return byExtension;
        const std::string byMediaType = fileIconOfMediaType(getFileMediaType(file));
        return imageExists(byMediaType) ? byMediaType : "icon_file_other";
    }
    // A folder with a negative id is judged by its own id; another one takes the type of the
    // system folder it is listed in. Folder 55 under -13 gets media type 3 and so
    // "icon_folder_video".
    const std::int64_t listId = file.fileId < 0 ? file.fileId : systemFolderId;
    switch (getMediaTypeWithSystemFolder(listId)) {
        case 1: return "icon_folder_image";
        case 2: return "icon_folder_music";
        case 3: return "icon_folder_video";
        case 4: return "icon_folder_document";
        case 7: return "icon_folder_app";
        default: break;
    }
    // Reached only when the id chosen above implies no media type, so a media folder icon takes
    // precedence over these two.
    if (file.fileId == kSyncFolderId) return "icon_folder_sync";
    if (file.fileId == kPrivateSpaceFolderId) return "icon_folder_encrypt";
    return "icon_folder";
}

std::string FileSystemManager::getIconByName(const std::string& fileName) const {
    CARespFile file;
    file.fileName = fileName;
    file.md5 = fileName;   // a checksum makes it a file
    return getIconWithFile(file, kRootFolderId);
}
