// The rows of the recent-uploads feed that the activity rows do not already give: the item data of
// each row kind (one class per kind, so each has its own data type), the document and single-picture
// worker data, their item workers and cells. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "groupspace/screens/activity/ActivityItemWorkers.h"
#include "groupspace/screens/activity/GroupSpaceDynamicRows.h"

class LocalThumbnailManager;

// --- Item data: each wraps its worker data.

class PersonSpaceListItemData : public ModelItemData<platform::Object> {
public:
    using ModelItemData::ModelItemData;
};
class PersonSpaceListHeaderItemData : public PersonSpaceListItemData {
public:
    using PersonSpaceListItemData::PersonSpaceListItemData;
};
class PersonSpaceListFooterItemData : public PersonSpaceListItemData {
public:
    using PersonSpaceListItemData::PersonSpaceListItemData;
};
class PersonSpaceListMultiImageItemData : public PersonSpaceListItemData {
public:
    using PersonSpaceListItemData::PersonSpaceListItemData;
};
class PersonSpaceListSingleImageItemData : public PersonSpaceListItemData {
public:
    using PersonSpaceListItemData::PersonSpaceListItemData;
};
class PersonSpaceListDocumentItemData : public PersonSpaceListItemData {
public:
    using PersonSpaceListItemData::PersonSpaceListItemData;
};

// --- Worker data.

class PersonSpaceListSingleImageItemWorkerData : public platform::Object {
public:
    GroupSpaceFilePtr file;
    std::function<void(const GroupSpaceFilePtr&)> actionBlock;
};

class PersonSpaceListDocumentItemWorkerData : public platform::Object {
public:
    // Also sets lastOpTime to the file's last operation as "HH:mm".
    void setFile(GroupSpaceFilePtr value);
    // A leading "/我的文件" reads "云盘".
    void setFilePath(const std::string& value);
    const GroupSpaceFilePtr& file() const { return file_; }
    const std::string& filePath() const { return filePath_; }
    const std::string& lastOpTime() const { return lastOpTime_; }

private:
    GroupSpaceFilePtr file_;
    std::string filePath_;
    std::string lastOpTime_;
};

// --- Cells.

// A document row: the group feed's document cell without the avatar column.
class PersonSpaceListDocumentCell : public GroupSpaceDynamicDocumentCell {
public:
    PersonSpaceListDocumentCell() : GroupSpaceDynamicDocumentCell("PersonSpaceListDocumentCell") {}
};

class PersonSpaceListSingleImageCell : public platform::ui::TableViewCell {
public:
    static constexpr std::int64_t kDeletedMaskTag = 1101;
    PersonSpaceListSingleImageCell() : TableViewCell(Style::Default, "PersonSpaceListSingleImageCell") {}
    // Placeholder, deleted mask and the largest cloud thumbnail of the file (a folder: its first child).
    void setFile(const GroupSpaceFilePtr& value);
    void tapOnImageView();

    std::shared_ptr<RemoteImageView> thumbnailView;
    GroupSpaceFilePtr file;
    std::function<void(const GroupSpaceFilePtr&)> actionBlock;
};

// The white half-transparent mask over a deleted file's thumbnail (tag 1101).
std::shared_ptr<platform::ui::View> createDeletedMaskView(const platform::Rect& frame);
// Shows the view's deleted mask for a deleted file (made when missing), else hides a present one.
void showDeletedMask(platform::ui::View& view, bool deleted);

// --- Item workers.

class PersonSpaceSingleImageItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "PersonSpaceListSingleImageCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 134; }
};

class PersonSpaceDocumentItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "PersonSpaceListDocumentCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 41; }
};
