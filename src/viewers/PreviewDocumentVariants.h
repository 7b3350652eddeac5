// Variants of the document preview screen: a file of the finished-upload list (the local file
// that was uploaded; never downloads), a file opened from the share lists (open with only, no
// information button), and the screen without its bottom tool bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "viewers/PreviewDocumentController.h"

class UploadObject;

class Uploaded_PreviewDocumentController : public PreviewDocumentController {
public:
    static constexpr const char* kUploadFinishedText = "上传完成";
    static constexpr const char* kFileMissingText = "文件不存在";

    std::shared_ptr<UploadObject> uploadObj;

    void viewDidLoad() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void previewReloadData() override;
    void previewFromPath(const std::string& path) override;
    void clickOpenFile() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    bool checkFileIsFile() const override;
    std::int64_t getMediaType() const override;
    std::string fileName() const override;
    void handleCanNotOpenFile() override;
    std::string textCopyPath() const override;
    // The local path of the upload's file.
    std::string uploadPath() const;
};

class ShareManger_PreviewDocumentController : public PreviewDocumentController {
public:
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
};

// A document of a group space: it may be opened in another app, not shared or deleted from here.
class GroupSpace_PreviewDocumentController : public PreviewDocumentController {
public:
    // "打开方式" alone.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
};

class NoToolBarPreviewDocumentController : public PreviewDocumentController {
public:
    void viewDidLoad() override;
    double getToolBarHight() const { return 0; }
};
