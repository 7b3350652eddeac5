// The tablet page "下载列表" of the transfer switcher: the download list at 450 × 400, upright
// portrait only.
#pragma once

#include "transfer/screens/TransferTabletPage.h"
#include "transfer/screens/UploadListController.h"

class DonwLoadListController_iPad : public TransferTabletPage<DonwLoadListController> {
public:
    using TransferTabletPage::TransferTabletPage;

    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }
};
