// The screen on which the user names a new folder inside a parent folder of the personal space.
// It sends the create request itself and hands the created folder (or nil) to its caller's block,
// exactly once. Main thread only; the API answer is moved to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "shell/base/CloudBaseController.h"

class CARespFile;
class CloudAPITask;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TextField;
}  // namespace platform::ui

class NewFolderParam {
public:
    // Pushed on it when it is a navigation controller, else presented in a navigation controller
    // of its own.
    std::shared_ptr<platform::ui::ViewController> viewController;
    std::shared_ptr<CARespFile> parentFolderObject;
};

class NewFolderViewController : public CloudBaseController, public CADelegateCreateFolder {
public:
    using ResultBlock = std::function<void(std::shared_ptr<CARespFile>)>;

    static std::shared_ptr<NewFolderViewController> initWithParam(const std::shared_ptr<NewFolderParam>& param,
                                                                  ResultBlock resultBlock);
    NewFolderViewController();
    ~NewFolderViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The name hook: accepts every name.
    virtual bool checkCanCreateFolder(const std::string& name) { return true; }
    void OKClicked();
    void CancelClicked();
    void dismissAnimated(bool animated);

    void createFolderResponse(CloudAPITask& task, const std::string& relativePath, std::shared_ptr<CARespFile> folder,
                              std::int64_t destParentFolderId, const CloudAPIError& error) override;

    std::shared_ptr<platform::ui::TextField> folderName;
    std::shared_ptr<platform::ui::Button> btnOK;
    std::shared_ptr<platform::ui::Button> btnCancel;
    std::weak_ptr<platform::ui::ImageView> folderImageView;
    std::weak_ptr<platform::ui::Label> countLabel;
    std::shared_ptr<platform::ui::View> contentView;
    ResultBlock resultBlock;
    std::shared_ptr<CARespFile> parentFolder;
    std::shared_ptr<CARespFile> folder;
    std::shared_ptr<CloudAPITask> task;

private:
    void handleCreateAnswer(std::shared_ptr<CARespFile> answered, const CloudAPIError& error);
    // Shows why the name cannot be used, keeping it for the person to change.
    void refuseName(const std::string& reason);
    void callResultBlock(std::shared_ptr<CARespFile> result);
};

class NewFolder {
public:
    static void newFolder(const std::shared_ptr<NewFolderParam>& param, NewFolderViewController::ResultBlock block);
};
