// The least form of the phone share screen the photo viewers open, until the sharing subsystem
// lands: it keeps what it was made with; the tablet sheet and the casting screens are the file
// browser's hand-off screens. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

class CARespFile;

namespace platform::kits {
class PhotoBrowserPhoto;
}

// The phone share screen of one file.
class ShareMainViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<ShareMainViewController> initShareMainView(
        std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> dataSources);

    std::shared_ptr<CARespFile> file;
    std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> dataSources;
};
