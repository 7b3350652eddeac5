// The dispatcher that opens a file chosen in a list by its media type, the device kind and the
// system folder of the list. The photo viewers, the document preview screens and the music screens
// live in libraries above this one: they are made through factories installed at start-up. Every call is recorded (tests and the
// host read the record). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/view_controller.h"

class CARespFile;
class UploadObject;

namespace platform::ui {
class NavigationController;
class View;
}  // namespace platform::ui

class MediaOpenManager {
public:
    struct Request {
        std::string operation;            // "openPreviewWithIndexPath" or "openPreviewWithUpload"
        std::string fileName;
        std::size_t listSize = 0;
        std::int64_t curFolder = 0;
        std::int64_t musicSFolderId = 0;
        std::int64_t docSFolderId = 0;
        std::string icon;
    };

    // The photo viewer a list opens, by its system folder.
    enum class PhotoViewerKind { Cloud, ShareManger, NoTool, SpaceFooter, Security, GroupManager };

    // What the photo viewer is made with: its kind, the image files in list order, the start page,
    // the current folder, the chosen file (for the kinds that take it) and the group-space rights.
    struct PhotoViewerOpening {
        PhotoViewerKind kind = PhotoViewerKind::Cloud;
        std::vector<std::shared_ptr<CARespFile>> photos;
        std::uint64_t initialPageIndex = 0;
        std::int64_t curFolder = 0;
        std::shared_ptr<CARespFile> respFile;
        bool hasRight = false;
    };
    // Makes the viewer; none when no viewer of that kind exists (nothing is pushed then).
    using PhotoViewerFactory = std::function<std::shared_ptr<platform::ui::ViewController>(const PhotoViewerOpening&)>;
    static void setPhotoViewerFactory(PhotoViewerFactory factory);

    // The document preview screen a file opens in.
    enum class PreviewKind { Plain, ShareManger, Security, GroupSpace, Uploaded };
    // What the preview screen is made with; a title only where one is given.
    struct PreviewOpening {
        PreviewKind kind = PreviewKind::Plain;
        std::shared_ptr<CARespFile> respFile;
        std::shared_ptr<UploadObject> upload;
        std::string fileIcon;
        std::optional<std::string> title;
        bool isOnlineContent = false;
    };
    using PreviewFactory = std::function<std::shared_ptr<platform::ui::ViewController>(const PreviewOpening&)>;
    static void setPreviewFactory(PreviewFactory factory);
    // Makes the preview screen and pushes it (animated); nothing without a factory or navigation.
    static void pushPreview(const PreviewOpening& opening,
                            const std::shared_ptr<platform::ui::NavigationController>& navigation);

    // Opens the record by its media type; nothing without a record. A class operation run through
    // Interceptors as "MediaOpenManager::openPreviewWithIndexPath" with this signature.
    using OpenPreviewSignature = void(const std::shared_ptr<CARespFile>&, const std::vector<std::shared_ptr<CARespFile>>&,
                                      const std::shared_ptr<platform::ui::NavigationController>&, std::int64_t,
                                      std::int64_t, std::int64_t, const std::string&);
    static void openPreviewWithIndexPath(const std::shared_ptr<CARespFile>& file,
                                         const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
                                         const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                         std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                                         const std::string& previewDocumentControllerIcon);
    // Opens a finished upload from its local source; nothing without a task.
    static void openPreviewWithUpload(const std::shared_ptr<UploadObject>& upload,
                                      const std::vector<std::shared_ptr<UploadObject>>& uploadList,
                                      const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                      std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                                      const std::string& previewDocumentControllerIcon);
    // A group-space file: the group-space viewer with the rights on phones, else as above.
    static void openGroupspacePreviewWithIndexPath(const std::shared_ptr<CARespFile>& file,
                                                   const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
                                                   const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                                   std::int64_t curFolder, std::int64_t musicSFolderId,
                                                   std::int64_t docSFolderId,
                                                   const std::string& previewDocumentControllerIcon, bool hasRight);

    // The viewer kind for a phone image of a list with that document folder.
    static PhotoViewerKind photoViewerKind(const CARespFile& file, std::int64_t docSFolderId);
    // The position of the last image with the file's id; 0 when none.
    static std::uint64_t startIndex(const std::vector<std::shared_ptr<CARespFile>>& photos, const CARespFile& file);

    // What the media player manager is asked to open: the first file of one of the lists, by its
    // media type (3 video, 4 document).
    struct MediaPlayOpening {
        std::vector<std::shared_ptr<CARespFile>> fileList;
        std::vector<std::shared_ptr<UploadObject>> uploadList;
        std::int64_t mediaType = 0;
        std::shared_ptr<platform::ui::NavigationController> navigation;
    };
    // The media player manager lives above this library; the media screens install it at start.
    // Without it nothing opens.
    using MediaPlayHandler = std::function<void(const MediaPlayOpening&)>;
    static void setMediaPlayHandler(MediaPlayHandler handler);

    // The music screens: the play list a phone opens on a chosen song, and the player panel the
    // download list opens. Made on the folder and system folder of the list, with the chosen song
    // and the list's music; none without a maker (nothing is pushed then).
    enum class MusicScreenKind { PlayList, Player };
    struct MusicScreenOpening {
        MusicScreenKind kind = MusicScreenKind::PlayList;
        std::int64_t folderId = 0;
        std::int64_t systemFolderId = 0;
        std::shared_ptr<CARespFile> currentFile;
        std::vector<std::shared_ptr<CARespFile>> receiveArray;
    };
    using MusicScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(const MusicScreenOpening&)>;
    static void setMusicScreenMaker(MusicScreenMaker maker);
    static std::shared_ptr<platform::ui::ViewController> makeMusicScreen(const MusicScreenOpening& opening);

    static std::vector<Request> requests();
    static void resetRequests();

    static constexpr const char* kClassName = "MediaOpenManager";

private:
    static void openPreview(const std::shared_ptr<CARespFile>& file,
                            const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
                            const std::shared_ptr<platform::ui::NavigationController>& navigation,
                            std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                            const std::string& icon);
};
