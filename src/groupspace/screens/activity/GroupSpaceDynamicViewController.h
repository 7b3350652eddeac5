// The older table screen of one group's activity: a blank band, then one section per activity (a
// 72-high header with the member, the date and "添加了N个文件", every image four to a row, one row
// per other file, a thin closing row; a member who joined only an 80-high header with
// "加入了群空间"). Ten activities a page from the group's feed; scrolled down, the top inset
// follows up to 72 points so a header leaves with its section. The embedded variant is the one the
// group title control makes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "groupspace/screens/activity/ActivityCells.h"
#include "platform/foundation/notification_center.h"

class CAResNewGroupSpaceRecode;
class TransferEntranceView;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class DynamicHeaderView : public platform::ui::View {
public:
    // The avatar round.
    void awakeFromNib();
    void setHeaderData(const std::shared_ptr<DynamicHeaderData>& data);

    std::shared_ptr<platform::ui::Label> dateLabel;
    std::shared_ptr<RemoteImageView> usrImgView;
    std::shared_ptr<platform::ui::Label> usrNameLabel, countLabel, timeLabel;
    std::shared_ptr<platform::ui::View> infoView;
};

class MemberDynamicHeaderView : public DynamicHeaderView {
public:
    void setMemberDynamicHeaderData(const std::shared_ptr<MemberDynamicHeaderData>& data);
    std::shared_ptr<platform::ui::Label> memDynamicLabel;
};

class DynamicDocumentCell : public platform::ui::TableViewCell {
public:
    DynamicDocumentCell() : TableViewCell(Style::Default, "DynamicDocumentCell") {}
    void setDocumentCellData(const std::shared_ptr<DynamicDocumentCellData>& data);
    // The data's action with its file, queued on the main thread.
    void touchBtnClick();

    std::shared_ptr<platform::ui::ImageView> fileImgView;
    std::shared_ptr<platform::ui::Label> fileNameLabel;
    std::shared_ptr<platform::ui::View> btmLine, infoView;
    std::shared_ptr<platform::ui::Button> touchBtn;
    std::shared_ptr<DynamicDocumentCellData> cellData;
};

class DynamicFolderPathCell : public platform::ui::TableViewCell {
public:
    DynamicFolderPathCell() : TableViewCell(Style::Default, "DynamicFolderPathCell") {}
    // Keeps nothing: the closing row is empty.
    void setFolderPathCell(const std::shared_ptr<DynamicFolderPathCellData>&) {}
    void layoutSubviews() override;
    void lastPathNameButtonClick();

    std::shared_ptr<platform::ui::Label> prePathNameLabel, lastPathNameLabel;
    std::shared_ptr<platform::ui::Button> lastPathNameButton;
    std::shared_ptr<DynamicFolderPathCellData> cellData;
};

class GroupSpaceDynamicViewController : public CloudListViewController {
public:
    static constexpr std::int64_t kPageSize = 10;
    static constexpr double kHeaderScroll = 72;

    explicit GroupSpaceDynamicViewController(std::string nibName = "GroupSpaceDynamicViewController");
    ~GroupSpaceDynamicViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addNotification() override;
    void removeNotification() override;
    std::int64_t pageSize() override { return kPageSize; }
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    double getFirstCellHeight() override { return 64; }

    // A page of this group's feed (another group's pages are not this screen's).
    void getGroupSpaceRecode(const platform::Notification& note);
    void setGroupSpaceInfoRecode(const platform::Notification& note);

    // --- Table.
    std::shared_ptr<TableViewData> prePareTableViewData() override;
    std::shared_ptr<SectionData> createSectionDataWihtRecode(const std::shared_ptr<CAResNewGroupSpaceRecode>& record);
    std::optional<std::string> getCellIdentifierByItem(const ObjectPtr& item) override;
    std::optional<std::string> getHeaderViewIdentifierBySectionData(const SectionData& section) override;
    void updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const ObjectPtr& item) override;
    void updateHeaderView(const std::shared_ptr<platform::ui::View>& view, const ObjectPtr& item) override;
    double heightForCellItem(const ObjectPtr& item) override;
    std::optional<double> tableViewHeightForHeaderInSection(TableView& tableView, std::int64_t section) override;
    std::optional<double> tableViewHeightForFooterInSection(TableView&, std::int64_t) override { return 0; }
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() override;

    // --- Taps.
    void showImage(const std::shared_ptr<FileParams>& params);
    void showFile(const GroupSpaceFilePtr& file);
    void tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId, std::int64_t index,
                                bool isImage);
    void groupSpaceList(const GroupSpaceRecodePtr&) {}

    // --- Bar.
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    std::shared_ptr<platform::ui::BarButtonItem> createTopToolButtonItem();
    std::shared_ptr<platform::ui::BarButtonItem> createTransferEntranceItem();
    void groupSpaceAction() {}

    std::shared_ptr<platform::ui::ImageView> bgImgView;
    std::int64_t groupSpaceId = 0;
    std::int64_t curMinTimeStamp = 0;
    std::optional<platform::DateFormatter> lastDateFormatter;
    std::shared_ptr<platform::ui::View> promptView;
    std::vector<ObjectPtr> preArray;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<TransferEntranceView> transEntrance;

private:
    void requestPage(bool moreLoad);
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

// The form the group title control embeds: never any bar buttons.
class EmbedGroupSpaceDynamicViewController : public GroupSpaceDynamicViewController {
public:
    using GroupSpaceDynamicViewController::GroupSpaceDynamicViewController;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override { return {}; }
};
