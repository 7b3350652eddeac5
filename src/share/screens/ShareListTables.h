// The older, table-based share lists: the received list and its folders (ReceiveShareListController
// and its tablet and folder forms), the sent list (SendShareListController and its tablet form),
// their cells, and the title-strip switchers ShareControl (phones) and ShareControl_iPad (tablets)
// that change between the two. The received rows name the sharer's full account; a save sends one
// request per item; a cancel sends one request per share, and only the shares whose cancel
// succeeded leave the table. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/browser/FileBrowserController.h"
#include "files/browser/ShareFileCell.h"
#include "platform/foundation/notification_center.h"
#include "share/base/ShareBaseControl.h"

// --- Switchers

class ShareControl : public ShareBaseControl {
public:
    // Returned by reference, so a caller neither owns nor frees the switcher. The tablet class
    // hides this with an instance() of its own, so which switcher you get depends on the class
    // named in the call.
    static ShareControl& instance();
};

// Replaces both list factories and both drawing steps of ShareBaseControl, while the phone class
// adds nothing but instance() and runs on the inherited ones. A change to the inherited versions
// of these four therefore doesn't reach tablets.
class ShareControl_iPad : public ShareBaseControl {
public:
    static ShareControl_iPad& instance();
    ControllerPtr getReceiveShareListController() override;
    ControllerPtr getSendShareListController() override;
    void drawWithOriginX(double x) override;
    void drawLineWithOriginX(double x) override;
};

// --- Cells

class ReceiveShareListCell : public ShareFileCell {
public:
    // The default equals what the phone controller returns from cellIdentifierAndNibName. The
    // tablet controllers return ReceiveShareListCell_iPad, so a cell meant for them has to be
    // given that identifier explicitly.
    explicit ReceiveShareListCell(std::string reuseIdentifier = "ReceiveShareListCell");
    void prepareForReuse() override;
    void layoutSubviewsFrame() override;
    std::shared_ptr<platform::ui::Label> userLabel;
};

class MyShareListCell : public ShareFileCell {
public:
    explicit MyShareListCell(std::string reuseIdentifier = "MyShareListCell");
    void prepareForReuse() override;
    // The cancel-share button hides while the table is editing.
    void setEditing(bool editing, bool animated) override;
    // The button at the right edge, the texts clear of it.
    void layoutSubviewsFrame() override;
    std::shared_ptr<platform::ui::Button> cancelShareBtn;
};

// --- Received

class ReceiveShareListController : public FileBrowserController, public ShareSegmentScreen {
public:
    // Without arguments both ids are -10002, which marks the received list itself; the sent list
    // uses -10003. A folder inside the list goes through the constructor below with its own ids.
    ReceiveShareListController() : FileBrowserController(-10002, -10002) {}
    ReceiveShareListController(std::int64_t folderId, std::int64_t systemFolderId)
        : FileBrowserController(folderId, systemFolderId) {}
    ~ReceiveShareListController() override;
    void initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The null and empty results from here on switch off bar items and views the base browser asks
    // for. The tablet form overrides getTitleView again, so callers have to accept both null and a
    // real view.
    std::shared_ptr<platform::ui::View> getTitleView() override { return nullptr; }
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    BarItems createRightItems() override { return {}; }
    std::shared_ptr<platform::ui::View> getHeaderView_iPhone() override { return nullptr; }
    BarItems toolbarEditingItems() override { return {}; }
    // The title strip of the switcher; none in a folder.
    virtual std::shared_ptr<platform::ui::View> getChangeView();
    // The height is whatever tableHeight holds at the time of the call, and that is 0 until it is
    // assigned. Set the field before anything lays the table out by this value.
    double getViewRectHeight() override { return tableHeight; }
    // Goes together with getChangeView: a form that has no strip returns nullptr there and 0 here,
    // as the folder form does. Changing just one of them leaves a 44-point gap or a strip with no
    // room.
    virtual double getSegmentHeight() { return 44; }
    double getFirstCellHeight() override;
    void setFileOperMarkViewHiden() override {}
    void setFooterControlView() override;
    std::string cellIdentifierAndNibName() override { return "ReceiveShareListCell"; }
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) override;
    // The date is optional, so an override has to give some text for a file without one. Both
    // tablet forms replace it, which lets the same row show its date differently there.
    virtual std::string shortDateFormType(const std::optional<platform::Date>& date);
    BarItems toolbarNormalItems() override;
    // 所有者 by owner (8), 大小 by size (3), 日期 by date (1).
    void segmentItemSelected(std::int64_t index) override;
    BarItems optionToolbarItems() override;
    void setBarItemEnable() override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    // Decides which controller class opens a tapped folder. The phone folder form inherits it, so
    // folders nested at any depth on a phone go through this one method; each tablet form has its
    // own.
    std::shared_ptr<FileBrowserController> getFileBrowserController(const CARespFile& folder) override;
    void folderDidChangeNotification(const Note& note) override;
    // Saves the selected items one request each.
    void saveSelected();
    void transfBeSharedFileResult(const Note& note);
    void addShareNotify();
    void removeShareNotify();

    double tableHeight = 0;
    std::string folderTitle;

protected:
    // Subclasses without a strip return nullptr from getChangeView, so the placing has to cope
    // with there being no view.
    void placeTitleStrip();

private:
    class Sorter;
    // A shared_ptr may be held and destroyed where its type is incomplete, so Sorter can stay a
    // bare forward declaration in this header. A unique_ptr would need the full type wherever it
    // is destroyed.
    std::shared_ptr<Sorter> sorter_;
    std::shared_ptr<platform::NotificationCenter::Token> saveToken_;
};

class ReceiveShareListController_iPad : public ReceiveShareListController {
public:
    using ReceiveShareListController::ReceiveShareListController;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<platform::ui::View> getTitleView() override;
    std::shared_ptr<platform::ui::View> getChangeView() override;
    std::string cellIdentifierAndNibName() override { return "ReceiveShareListCell_iPad"; }
    std::string shortDateFormType(const std::optional<platform::Date>& date) override;
    bool showSelectButton() override { return true; }
    BarItems optionToolbarItems() override;
    std::shared_ptr<FileBrowserController> getFileBrowserController(const CARespFile& folder) override;
};

// The implicit default constructor would pass on -10002 for both ids and show the top list instead
// of a folder, so build this form with the folder's two ids.
class ReceiveShareListController_Folder : public ReceiveShareListController {
public:
    using ReceiveShareListController::ReceiveShareListController;
    void viewWillAppear(bool animated) override;
    double getSegmentHeight() override { return 0; }
    std::shared_ptr<platform::ui::View> getChangeView() override { return nullptr; }
    void setHeadViewAndNavigtaionBarWithEditing(bool) override {}
};

// Derives from the phone folder form to stay without a strip, and so repeats the tablet overrides
// of ReceiveShareListController_iPad instead of inheriting them. A change to the tablet look
// usually has to be made in both classes.
class ReceiveShareListController_Folder_iPad : public ReceiveShareListController_Folder {
public:
    using ReceiveShareListController_Folder::ReceiveShareListController_Folder;
    void viewDidLoad() override;
    std::shared_ptr<platform::ui::View> getTitleView() override;
    std::string cellIdentifierAndNibName() override { return "ReceiveShareListCell_iPad"; }
    std::string shortDateFormType(const std::optional<platform::Date>& date) override;
    bool showSelectButton() override { return true; }
    BarItems optionToolbarItems() override;
    std::shared_ptr<FileBrowserController> getFileBrowserController(const CARespFile& folder) override;
};

// --- Sent

class SendShareListController : public FileBrowserController, public ShareSegmentScreen {
public:
    SendShareListController() : FileBrowserController(-10003, -10003) {}
    SendShareListController(std::int64_t folderId, std::int64_t systemFolderId)
        : FileBrowserController(folderId, systemFolderId) {}
    ~SendShareListController() override;
    void initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<platform::ui::View> getTitleView() override { return nullptr; }
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    BarItems createRightItems() override { return {}; }
    std::shared_ptr<platform::ui::View> getHeaderView_iPhone() override { return nullptr; }
    // Deliberately empty: asking for more rows does nothing here, whereas the received list keeps
    // the base browser's behaviour.
    void moreloadTableViewDataSource() override {}
    void setFooterControlView() override;
    virtual std::shared_ptr<platform::ui::View> getChangeView();
    double getViewRectHeight() override { return tableHeight; }
    double getFirstCellHeight() override;
    std::string cellIdentifierAndNibName() override { return "MyShareListCell"; }
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) override;
    BarItems toolbarNormalItems() override;
    BarItems toolbarEditingItems() override;
    BarItems optionToolbarItems() override;
    void setBarItemEnable() override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    // The base browser's delete action ends up here, so deleting in this list withdraws shares and
    // goes through the question cancelShare asks.
    void deleteFiles() override { cancelShare(); }
    // Asks, then cancels the selected shares one request each.
    void cancelShare();
    // Takes the outcome of a whole batch: of five selected shares with two failures, cancelled
    // holds three files and failed is 2. Rows are removed by the first argument, never by the
    // selection.
    void cancelShareFinished(const std::vector<std::shared_ptr<CARespFile>>& cancelled, std::size_t failed);
    // The row button: nothing, as designed.
    void clickCancelShare() {}
    std::shared_ptr<FileBrowserController> getFileBrowserController(const CARespFile& folder) override;

    double tableHeight = 0;
};

// Unlike the tablet form of the received list, this one leaves getTitleView alone, so it still
// returns nullptr on tablets.
class SendShareListController_iPad : public SendShareListController {
public:
    using SendShareListController::SendShareListController;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string cellIdentifierAndNibName() override { return "MyShareListCell_iPad"; }
    std::shared_ptr<platform::ui::View> getChangeView() override;
    bool showSelectButton() override { return true; }
    BarItems optionToolbarItems() override;
    std::shared_ptr<FileBrowserController> getFileBrowserController(const CARespFile& folder) override;
};
