// The base of the older activity feeds: a table of activity records below an empty first row (record
// k in row k + 1), and the record cells: GroupSpaceCell (date, member, what was done, the folder
// button) over a nested list of the record's files, as file rows (GroupSpaceFilesCell) or rows of
// up to four thumbnails (GroupSpaceImageCell). FileButton is the folder button, FileParams the
// parameters of a thumbnail tap, FourImgCell a row of thumbnails. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

class CAResGroupSpaceRecode;
class GroupSpaceFile;
class RemoteImageView;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

using GroupSpaceRecodePtr = std::shared_ptr<CAResGroupSpaceRecode>;
using GroupSpaceFilePtr = std::shared_ptr<GroupSpaceFile>;

// A thumbnail's files and its place among them.
class FileParams : public platform::Object {
public:
    std::vector<GroupSpaceFilePtr> files;
    std::int64_t index = 0;
};

// The folder button of a record's header: the folder and group it stands for.
class FileButton : public platform::ui::Button {
public:
    FileButton();
    std::int64_t folerId = 0;
    std::int64_t spaceId = 0;
};

// A row of up to four thumbnails, each with a tap block.
class FourImgCell : public platform::ui::TableViewCell {
public:
    using ClickBlock = std::function<void(const std::shared_ptr<FileParams>&)>;
    explicit FourImgCell(std::string reuseIdentifier = "FourImgCell");
    // Picture 0 to 3; none outside.
    std::shared_ptr<RemoteImageView> getImageWithIndex(std::int64_t index) const;
    // Keeps the parameters and the tap block of place 0 to 3 (other places: nothing); the feed
    // fills the picture.
    void setFile(const std::shared_ptr<FileParams>& params, ClickBlock block, std::int64_t index);
    // A tap on the place: its block with its parameters; nothing without a block.
    void clickAt(std::int64_t index);
    // No parameters, blocks or pictures until the places are filled again.
    void prepareForReuse() override;
    // The four places fit the row's width.
    void layoutSubviews() override;

    std::vector<std::shared_ptr<RemoteImageView>> images;
    std::vector<std::shared_ptr<platform::ui::Button>> buttons;

private:
    std::vector<std::shared_ptr<FileParams>> params_;
    std::vector<ClickBlock> blocks_;
};

// The one-picture row of the tablet feeds: the picture and its tap block.
class SingleImgTableViewCell : public platform::ui::TableViewCell {
public:
    using ClickBlock = std::function<void(const std::shared_ptr<FileParams>&)>;
    SingleImgTableViewCell();
    // No block, parameters or picture until filled again.
    void prepareForReuse() override;
    std::shared_ptr<RemoteImageView> getImage() const { return firstImgView; }
    void setFile(const std::shared_ptr<FileParams>& params, ClickBlock block);
    // The block with the parameters; nothing without a block.
    void clickFile();

    std::shared_ptr<RemoteImageView> firstImgView;
    std::shared_ptr<FileParams> fileParam;
    ClickBlock onClickFile;
    std::shared_ptr<platform::ui::Button> fileBtn;
};

// What the record cells ask of the feed screen.
class CADataTableViewDelegate {
public:
    virtual ~CADataTableViewDelegate() = default;
    // Each optional: answered only when implements...() says so.
    virtual bool implementsUpdateSubCellContent() const { return false; }
    virtual void updateSubCellContent(const std::shared_ptr<platform::ui::TableViewCell>&, const GroupSpaceRecodePtr&,
                                      std::int64_t) {}
    virtual bool implementsGetFolderInfo() const { return false; }
    virtual void getFolderInfo(std::int64_t, std::int64_t) {}
    virtual bool implementsTableCellSelectedFiles() const { return false; }
    virtual void tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>&, std::int64_t, std::int64_t, bool) {}
    virtual bool implementsDidSelectCell() const { return false; }
    virtual void didSelectCell(const platform::ui::IndexPath&) {}
};

class GroupSpaceBaseCell : public platform::ui::TableViewCell,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
public:
    using TableView = platform::ui::TableView;
    using IndexPath = platform::ui::IndexPath;
    explicit GroupSpaceBaseCell(std::string reuseIdentifier);
    ~GroupSpaceBaseCell() override;

    // Fills the cell from the record; `needShowOwn` shows the member.
    virtual void initWithRecord(const GroupSpaceRecodePtr& record, bool needShowOwn);
    virtual std::int64_t getRowsCount() const;
    virtual double getCellHeight() const { return 76; }
    virtual double getCellTitleHeight() const { return 0; }
    virtual std::string getIndentifier() const { return "FourImgCell"; }
    // The nested cell of a nested row: reused, or loaded from its description with this cell as owner.
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForIdentifier(TableView& table, const std::string& identifier);
    void updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& item,
                    const IndexPath& indexPath);
    virtual void updateCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                   const GroupSpaceRecodePtr& item, const IndexPath& indexPath);
    // The record's files (none without a list).
    std::vector<GroupSpaceFilePtr> files() const;

    std::int64_t numberOfSectionsInTableView(TableView&) override { return 1; }
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return getCellHeight(); }

    std::shared_ptr<TableView> dataTabelView;
    std::shared_ptr<platform::ui::View> tableExternView;
    std::shared_ptr<platform::ui::Label> firstDateLabel, secondDateLabel;
    std::vector<GroupSpaceFilePtr> dataSourceArr;
    GroupSpaceRecodePtr curRecord;
    std::weak_ptr<CADataTableViewDelegate> cellSelectedDelegate;
    bool canOper = true;
    std::int64_t folderId = 0;
    IndexPath indexPath;
    double cellHeight = 0;
};

class GroupSpaceCell : public GroupSpaceBaseCell {
public:
    explicit GroupSpaceCell(std::string reuseIdentifier);
    void initWithRecord(const GroupSpaceRecodePtr& record, bool needShowOwn) override;
    std::int64_t getRowsCount() const override;
    double getCellTitleHeight() const override { return 20; }
    // The folder button: the feed hears the cell's row.
    void folderMethod();
    // The divider, the folder button and the side line within the card.
    void layoutSubviews() override;

    std::shared_ptr<platform::ui::Label> ownLabel, fileNumLabel;
    std::shared_ptr<FileButton> titleBtn;
    std::shared_ptr<platform::ui::View> lineView, sideLine;
};

class GroupSpaceFilesCell : public GroupSpaceCell {
public:
    GroupSpaceFilesCell();
    std::int64_t getRowsCount() const override;
    double getCellHeight() const override { return 50; }
    std::string getIndentifier() const override { return "FileTitleCell"; }
    void updateCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& item,
                           const IndexPath& indexPath) override;
    // A file opens through the feed, unless the record is a deletion ("该文件已删除").
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
};

class GroupSpaceImageCell : public GroupSpaceCell {
public:
    GroupSpaceImageCell();
    std::int64_t getRowsCount() const override;
    double getCellHeight() const override;
    std::string getIndentifier() const override;
    void updateCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& item,
                           const IndexPath& indexPath) override;
};

class SpaceBaseViewController : public KvoBaseController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
public:
    using TableView = platform::ui::TableView;
    using IndexPath = platform::ui::IndexPath;

    explicit SpaceBaseViewController(std::string nibName = "SpaceBaseViewController");
    ~SpaceBaseViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Row r shows record r - 1; row 0 and rows past the end: none.
    GroupSpaceRecodePtr itemAtIndexPath(const IndexPath& indexPath) const;
    // Hooks.
    virtual std::optional<std::string> getCellIdentifierByItem(const GroupSpaceRecodePtr&) { return std::nullopt; }
    virtual void updateCell(const std::shared_ptr<platform::ui::TableViewCell>&, const GroupSpaceRecodePtr&) {}
    virtual void didSelectCell(const std::shared_ptr<platform::ui::TableViewCell>&, const GroupSpaceRecodePtr&) {}
    virtual double heightForItem(const GroupSpaceRecodePtr&) { return gettitleArrayHeight(); }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForIdentifier(TableView& table, const std::string& identifier);
    static double gettitleArrayHeight() { return 64; }

    std::int64_t numberOfSectionsInTableView(TableView&) override { return 1; }
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    std::shared_ptr<TableView> dataTableView;
    std::shared_ptr<platform::ui::ImageView> backGroundImgView;
    std::vector<GroupSpaceRecodePtr> dataSorce;
};
