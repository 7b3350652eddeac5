// The viewers of the private space's files: the photo browser without share and star, and the
// document preview with the base's list. The viewer dispatcher makes them through the makers that
// installSecurityScreens puts in the viewer factory.
#pragma once

#include <memory>
#include <vector>

#include "viewers/CloudPhotoBrowser.h"
#include "viewers/PreviewDocumentController.h"

class Security_PhotoBrowser : public CloudPhotoBrowser {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    // Save to the device, full-size image, delete.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
};

class Security_PreviewDocumentController : public PreviewDocumentController {
public:
    // Share, open with, delete.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
};
