// The cloud-file tab's root in its least form: under the shared top bar it shows the main file list
// of the personal space's root (MainFileListWorkerViewController) and sends that list on when the
// tab becomes current. The title menu and the other content types come with the cloud tab. Main
// thread only.
#pragma once

#include <memory>

#include "files/browser/FileListWorkerViewController.h"
#include "shell/tabs/TabBaseController.h"

class MainFileListWorkerViewController : public FileListWorkerViewController {
public:
    MainFileListWorkerViewController();
};

class CloudRootViewController : public TabBaseController {
public:
    CloudRootViewController();

    void viewDidLoad() override;
    // Reloads the list shown (when it was loaded before); counted in loadCount.
    void loadCurrentView() override;

    // The screen the tab shows now.
    std::shared_ptr<platform::ui::ViewController> curController() const { return curController_; }
    int loadCount = 0;

private:
    std::shared_ptr<platform::ui::ViewController> curController_;
};
