// The personal-cloud folder source of the folder chooser: a stack of entered folders, root first,
// each listing its sub-folders from the server. Main thread; list answers are moved there.
#pragma once

#include <memory>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"
#include "files/screens/PathPickerViewController.h"

class PickerWorkerCloud : public PickerWorker,
                          public CADelegateListFiles,
                          public std::enable_shared_from_this<PickerWorkerCloud> {
public:
    static constexpr std::int64_t kListPageSize = 5000;
    static constexpr std::int64_t kFolderFileType = 2;
    // Answered at once when there is no current folder.
    static constexpr std::int64_t kNoFolderErrorCode = 2003;

    explicit PickerWorkerCloud(std::shared_ptr<CARespFile> root);

    void goBack() override;
    bool enterFolder(std::int64_t index) override;
    void refresh(const std::shared_ptr<ListPathCallback>& callback) override;
    std::shared_ptr<PathPickerDisplayData> getCurrentFolder() override;
    std::shared_ptr<CARespFile> getCurrentFolderObject() override;
    void cancel() override {}
    std::int64_t addFolder(const std::shared_ptr<CARespFile>& folder) override;
    std::string getParentDirName() override;

    void listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value& context, const CloudAPIError& error) override;

    const std::vector<std::shared_ptr<CARespFile>>& folderStack() const { return folderStack_; }

private:
    std::vector<std::shared_ptr<CARespFile>> folderStack_;
    // The callback of each running listing, by folder record.
    std::vector<std::pair<std::weak_ptr<CARespFile>, std::weak_ptr<ListPathCallback>>> pending_;
};
