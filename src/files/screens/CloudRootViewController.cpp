#include "files/screens/CloudRootViewController.h"

#include "platform/ui/view.h"

CV_REGISTER_CLASS(MainFileListWorkerViewController, "MainFileListWorkerViewController", "FileListWorkerViewController");
CV_REGISTER_CLASS(CloudRootViewController, "CloudRootViewController", "TabBaseController");

MainFileListWorkerViewController::MainFileListWorkerViewController() : FileListWorkerViewController(nullptr, 0) {}

CloudRootViewController::CloudRootViewController() { setTitle("云盘"); }

void CloudRootViewController::viewDidLoad() {
    TabBaseController::viewDidLoad();
    auto list = std::make_shared<MainFileListWorkerViewController>();
    curController_ = list;
    const auto& root = view();
    const double top = topInfoView.lock() ? topInfoView.lock()->frame().maxY() : 0;
    addChildViewController(list);
    list->view()->setFrame(platform::Rect(0, top, root->bounds().width(), root->bounds().height() - top));
    list->view()->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->addSubview(list->view());
}

void CloudRootViewController::loadCurrentView() {
    ++loadCount;
    if (const auto list = std::dynamic_pointer_cast<FileListWorkerViewController>(curController_);
        list && list->isDataLoaded)
        list->reloadTableViewDataSource(true);
}
