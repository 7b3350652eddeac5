// The rows of the one-group activity screens: the kinds of their row data (DynamicBaseData), the
// row of up to four thumbnails that marks deleted files and prefers the device's own copy of a
// photo (DynamicImageCell), and the header of the older group file screen (SpaceHeaderVIew). Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/date.h"

#include "UI/CommonUI/BaseListController/CloudListViewController.h"
#include "groupspace/screens/activity/SpaceBaseViewController.h"

class LocalThumbnailManager;

// The row data of the one-group activity screen; each kind answers its row kind and, without an
// interface description of its own, its default one.
class DynamicBaseData : public ListBaseData {
public:
    virtual std::int64_t dynDataType() const = 0;
    virtual std::string defaultNibIdentify() const = 0;
    std::string getNibIdentify() const override { return nibIdentify.empty() ? defaultNibIdentify() : nibIdentify; }
};

class DynamicHeaderData : public DynamicBaseData {
public:
    std::int64_t dynDataType() const override { return 0; }
    std::string defaultNibIdentify() const override { return "DynamicHeaderView"; }

    std::string usrImgUrl;
    std::optional<platform::Date> dynDate;
    std::string usrName;
    std::int64_t count = 0;   // files of the activity
};

class DynamicDocumentCellData : public DynamicBaseData {
public:
    std::int64_t dynDataType() const override { return 1; }
    std::string defaultNibIdentify() const override { return "DynamicDocumentCell"; }

    bool showBtmLine = false;
    std::string fileName;
    // The receiver (held weakly) and what it does with the file.
    std::weak_ptr<platform::Object> target;
    std::function<void(const std::shared_ptr<platform::Object>& target, const GroupSpaceFilePtr& file)> selector;
    GroupSpaceFilePtr file;
};

class DynamicImageCellData : public DynamicBaseData {
public:
    using ClickBlock = FourImgCell::ClickBlock;
    std::int64_t dynDataType() const override { return 2; }
    std::string defaultNibIdentify() const override { return "DynamicImageCell"; }

    // Slots 0 to 3: the parameter (none: an empty slot) and the tap block.
    std::shared_ptr<FileParams> firstFileParam, secFileParam, thirdFileParam, fourthFileParam;
    ClickBlock onClickFirstFile, onClickSecondFile, onClickThirdFile, onClickFourthFile;
    std::shared_ptr<FileParams> paramAt(std::int64_t slot) const;
    ClickBlock blockAt(std::int64_t slot) const;
};

class DynamicFolderPathCellData : public DynamicBaseData {
public:
    std::int64_t dynDataType() const override { return 3; }
    std::string defaultNibIdentify() const override { return "DynamicFolderPathCell"; }

    std::weak_ptr<platform::Object> target;
    std::function<void(const std::shared_ptr<platform::Object>& target, const GroupSpaceRecodePtr& record)> selector;
    GroupSpaceRecodePtr recode;
    std::string prePath, lastPath;
};

class MemberDynamicHeaderData : public DynamicHeaderData {
public:
    std::int64_t dynDataType() const override { return 5; }
    std::string defaultNibIdentify() const override { return "MemberDynamicHeaderView"; }

    std::string memDynamicTip;
};

class DynamicImageCell : public platform::ui::TableViewCell {
public:
    static constexpr std::int64_t kDeletedMaskTag = 1101;

    explicit DynamicImageCell(std::string reuseIdentifier = "DynamicImageCell");
    // Interactive slots with rounded corners.
    void awakeFromNib();
    void setImageCellData(const std::shared_ptr<DynamicImageCellData>& data);
    // Hidden without parameters; else the slot's file, marked when deleted, with the device's copy
    // of the photo or the remote thumbnail.
    void setFileImageParam(const std::shared_ptr<FileParams>& params, const std::shared_ptr<RemoteImageView>& slot);
    // The first present of the small, 600-point and large picture; the image "Photo" without one.
    void setImageView(const std::shared_ptr<RemoteImageView>& slot, const GroupSpaceFile& file);
    static std::shared_ptr<platform::ui::ImageView> createDeletedMaskView();
    std::shared_ptr<LocalThumbnailManager> locThumbManager();
    // A slot's tap: the block of the row data with its parameters.
    void clickAt(std::int64_t slot);
    std::shared_ptr<platform::ui::Button> getButtonByIndex(std::int64_t index) const;
    std::shared_ptr<RemoteImageView> slotImage(std::int64_t index) const;
    void prepareForReuse() override;

    std::shared_ptr<RemoteImageView> firstImgView, secImgView, thirdImgView, fourthImgView;
    std::shared_ptr<platform::ui::Button> firstBtn, secondBtn, thirdBtn, fourthBtn;
    std::shared_ptr<platform::ui::View> infoView;
    std::shared_ptr<DynamicImageCellData> curCellData;

private:
    std::shared_ptr<LocalThumbnailManager> locThumbManager_;
};

// The header of the older group file screen: a tap on it goes to its target, when it has one.
class SpaceHeaderVIew : public platform::ui::View {
public:
    using Action = std::function<void(const std::shared_ptr<platform::Object>& obj)>;
    SpaceHeaderVIew();
    // The target is held weakly; the action runs only while it lives.
    void addTarget(const std::shared_ptr<platform::Object>& target, Action action, std::shared_ptr<platform::Object> obj);
    void handleTapGesture();

    std::weak_ptr<platform::Object> target;
    Action selector;
    std::shared_ptr<platform::Object> obj;
    std::shared_ptr<RemoteImageView> imgView;
    std::shared_ptr<platform::ui::Label> spaceHolerName, spaceCapacity, spacePeopleCount;
};
