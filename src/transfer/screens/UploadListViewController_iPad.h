// The tablet page "上传列表" of the transfer switcher: the upload list at 450 × 400, rotating with
// the device, with the tablet navigation bar look.
#pragma once

#include "transfer/screens/TransferTabletPage.h"
#include "transfer/screens/UploadListController.h"

class UploadListViewController_iPad : public TransferTabletPage<UploadListController> {
public:
    using TransferTabletPage::TransferTabletPage;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
};
