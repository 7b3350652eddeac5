// Stand-in share screens for the viewer tests: while it lives, the file lists' share screen,
// recipients screen and share sheet are plain screens that keep what the viewer handed them.
#pragma once

#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/HandOffScreens.h"
#include "platform/ui/view_controller.h"

namespace viewertest {

struct HandedShareScreen : platform::ui::ViewController {
    std::shared_ptr<CARespFile> file;
    std::vector<std::shared_ptr<CARespFile>> records;
    std::weak_ptr<AddContactDelegate> delegate;
};

// The share sheet as the viewer made it: the first file and what came with it, how many files were
// handed over, and whether the tablet variant was asked for.
struct HandedShareSheet : ShareFooterSheet {
    std::size_t filesHanded = 0;
    bool tablet = false;
};

class ShareScreenMakers {
public:
    ShareScreenMakers() : saved_(FileListHandOffs::installed()) {
        FileListHandOffs handOffs = saved_;
        handOffs.shareScreen = [](std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<CARespFile>> sameType) {
            auto screen = std::make_shared<HandedShareScreen>();
            screen->file = std::move(file);
            screen->records = std::move(sameType);
            return std::static_pointer_cast<platform::ui::ViewController>(screen);
        };
        handOffs.addContactScreen = [](std::vector<std::shared_ptr<CARespFile>> files, std::weak_ptr<AddContactDelegate> delegate) {
            auto screen = std::make_shared<HandedShareScreen>();
            screen->records = std::move(files);
            screen->delegate = std::move(delegate);
            return std::static_pointer_cast<platform::ui::ViewController>(screen);
        };
        handOffs.shareSheet = [](std::vector<std::shared_ptr<CARespFile>> files, std::string img, std::string url,
                                 std::string cache, std::vector<std::shared_ptr<CARespFile>> lists, bool tablet) {
            auto sheet = std::make_shared<HandedShareSheet>();
            sheet->filesHanded = files.size();
            if (!files.empty()) sheet->file = files.front();
            sheet->img = std::move(img);
            sheet->imgUrl = std::move(url);
            sheet->cacheUrl = std::move(cache);
            sheet->shareFileLists = std::move(lists);
            sheet->tablet = tablet;
            return std::static_pointer_cast<ShareFooterSheet>(sheet);
        };
        FileListHandOffs::install(std::move(handOffs));
    }
    ~ShareScreenMakers() { FileListHandOffs::install(saved_); }
    ShareScreenMakers(const ShareScreenMakers&) = delete;
    ShareScreenMakers& operator=(const ShareScreenMakers&) = delete;

private:
    FileListHandOffs saved_;
};

}  // namespace viewertest
