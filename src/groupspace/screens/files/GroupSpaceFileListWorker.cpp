/*
 * Builds a group folder's file list as up to two sections, pinned entries above all files, and
 * opens a row of operations under the file picked. updateFileListTopFileList stores the lists,
 * constructItemDataList turns them into rows, and the worker map picks a worker by a row's data
 * type. lastSelIwData (the picked file's model) and sigSelItemData (its operation row) are shared
 * state that building, selecting and cancelling must keep in step with the sections. The header
 * view and the right-hand menu are built in code and registered under nib names.
 */
#include "groupspace/screens/files/GroupSpaceFileListWorker.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/FileSystemManager.h"
#include "files/browser/ShareFileCell.h"
#include "groupspace/screens/GroupMenuPanel.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"

CV_REGISTER_CLASS(GroupSpaceHeaderItemWorkerData, "GroupSpaceHeaderItemWorkerData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceHeaderItemData, "GroupSpaceHeaderItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(GroupSpaceFileListHeaderView, "GroupSpaceFileListHeaderView", "UIView");
CV_REGISTER_CLASS(GroupSpaceFileListHeaderItemWorker, "GroupSpaceFileListHeaderItemWorker", "NSObject");
CV_REGISTER_CLASS(GroupSpaceFileListWorker, "GroupSpaceFileListWorker", "CloudFileListWorker");
CV_REGISTER_CLASS(GroupSpaceFilelistSelectable, "GroupSpaceFilelistSelectable", "CloudFileListSelectable");
CV_REGISTER_CLASS(GroupSpaceFileListRightMaskViewController, "GroupSpaceFileListRightMaskViewController",
                  "RightMaskBaseViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Nib;
using platform::ui::View;

namespace {

// Operation types of the inline row.
enum : std::uint64_t {
    kGroupOperDownload = 2,
    kGroupOperDelete = 3,
    kGroupOperSave = 9,
    kGroupOperRename = 10,
    kGroupOperReport = 16,
    kGroupOperPin = 17,
    kGroupOperUnpin = 18,
};

// Pinned is decided by the runtime type, not by topLable, so copying an entry into a plain
// CARespFile loses the mark.
bool groupRowIsPinned(const CARespFile& file) { return dynamic_cast<const CARespTopFile*>(&file) != nullptr; }

std::shared_ptr<GroupSpaceHeaderItemData> groupHeaderRow(const char* title) {
    auto model = std::make_shared<GroupSpaceHeaderItemWorkerData>();
    model->title = title;
    return std::make_shared<GroupSpaceHeaderItemData>(std::move(model));
}

}  // namespace

CV_REGISTER_NIB("GroupSpaceFileListHeaderView", [](const auto&) {
    auto header = std::make_shared<GroupSpaceFileListHeaderView>();
    header->setFrame({0, 0, 320, GroupSpaceFileListHeaderItemWorker::kHeight});
    header->setAutoresizingMask(View::FlexibleWidth);
    header->setBackgroundColor(Color::rgb(244, 245, 247));
    header->titleLabel = std::make_shared<platform::ui::Label>(Rect(12, 0, 296, GroupSpaceFileListHeaderItemWorker::kHeight));
    header->titleLabel->setFont(platform::Font::named("Helvetica", 12));
    header->titleLabel->setBackgroundColor(Color::clear());
    header->addSubview(header->titleLabel);
    header->diviLine = std::make_shared<View>(Rect(0, 0, 320, 0.5));
    header->diviLine->setBackgroundColor(Color::rgb(226, 226, 226));
    header->diviLine->setAutoresizingMask(View::FlexibleWidth);
    header->addSubview(header->diviLine);
    // Has to come after the label and the line are set: awakeFromNib colours the one and moves the
    // other from the top edge to the bottom.
    header->awakeFromNib();
    return Nib::Objects{header};
});

namespace {

// The panel at the right: upload, new folder, group information, search and multi-select.
Nib::Objects buildGroupFileMenu(const std::shared_ptr<platform::Object>& owner) {
    // With no owner, or one of another class, the views are still built, but the entries' actions
    // find no controller and no view is handed over.
    const auto menu = std::dynamic_pointer_cast<GroupSpaceFileListRightMaskViewController>(owner);
    const GroupMenuPanel made = GroupMenuPanel::make();
    const auto& root = made.root;
    const auto& mask = made.mask;
    const auto& panel = made.panel;
    auto scroll = std::make_shared<platform::ui::ScrollView>(panel->bounds());
    scroll->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    panel->addSubview(scroll);
    // The controller keeps the scroll view that holds the buttons; a strong pointer in their
    // actions would make it keep itself alive.
    const std::weak_ptr<GroupSpaceFileListRightMaskViewController> weak = menu;
    struct Entry {
        const char* title;
        const char* image;
        void (GroupSpaceFileListRightMaskViewController::*action)();
    };
    const Entry entries[] = {
        {"上传", "right_photoUp.png", &GroupSpaceFileListRightMaskViewController::clickUpload},
        {"新建文件夹", "filemore_createFile.png", &GroupSpaceFileListRightMaskViewController::clickCreate},
        {"群信息", "groupMenu_info.png", &GroupSpaceFileListRightMaskViewController::clickInfo},
        {"搜索", "groupMenu_search.png", &GroupSpaceFileListRightMaskViewController::clickSearch},
        {"多选", "groupMenu_select.png", &GroupSpaceFileListRightMaskViewController::clickSelect},
    };
    // Entries stack in table order from 64 down, so the third one sits at 64 + 2 * kEntryHeight.
    double y = 64;
    for (const auto& entry : entries) {
        // The member pointer is copied into the action because the table is local and gone by the
        // time a button is tapped.
        const auto button = GroupMenuPanel::entry(y, entry.title, entry.image, menu, [weak, action = entry.action] {
            if (const auto self = weak.lock()) ((*self).*action)();
        });
        scroll->addSubview(button);
        y += GroupMenuPanel::kEntryHeight;
    }
    // The mask goes in first so that the panel lies above it.
    root->addSubview(mask);
    root->addSubview(panel);
    if (menu) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->scrollView = scroll;
    }
    return Nib::Objects{root};
}

}  // namespace

CV_REGISTER_NIB("GroupSpaceFileListRightMaskViewController", buildGroupFileMenu);

// --- Header

GroupSpaceFileListHeaderView::GroupSpaceFileListHeaderView() = default;

// Puts the half-point line on the bottom edge: in a header 30 high it would start at 29.5.
void GroupSpaceFileListHeaderView::awakeFromNib() {
    if (titleLabel) titleLabel->setTextColor(Color(0.6, 0.6, 0.6, 1));
    if (!diviLine) return;
    Rect line = diviLine->frame();
    line.size.height = 0.5;
    line.origin.y = frame().height() - 0.5;
    diviLine->setFrame(line);
}

// Takes the last object of the nib, so a nib used here must return the header view last. An empty
// nib gives null.
ViewPtr GroupSpaceFileListHeaderItemWorker::newHeaderItemView(std::int64_t) {
    const auto objects = Nib::load(headerViewNibName(), nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.back());
}

// If the view or the data is of another type, the label keeps the text it had.
void GroupSpaceFileListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<GroupSpaceFileListHeaderView>(view);
    const auto model = std::dynamic_pointer_cast<GroupSpaceHeaderItemWorkerData>(data);
    if (header && header->titleLabel && model) header->titleLabel->setText(model->title);
}

// --- The worker

GroupSpaceFileListWorker::GroupSpaceFileListWorker(const std::shared_ptr<GroupSpaceFileListWorkerDelegate>& delegate,
                                                   std::int64_t folderId, std::int64_t systemFolderId)
    : CloudFileListWorker(delegate, folderId, systemFolderId) {}

GroupSpaceFileListWorker::~GroupSpaceFileListWorker() = default;

// The base holds the delegate weakly and under its general type, so the result is null once it is
// gone or if it isn't a group delegate. Callers must check.
std::shared_ptr<GroupSpaceFileListWorkerDelegate> GroupSpaceFileListWorker::groupDelegate() const {
    return std::dynamic_pointer_cast<GroupSpaceFileListWorkerDelegate>(lwDelegate.lock());
}

void GroupSpaceFileListWorker::updateFileListTopFileList(const std::vector<std::shared_ptr<CARespFile>>& fileList,
                                                         const std::vector<std::shared_ptr<CARespFile>>& topFileList) {
    // Stored before updateSourceList, so that a rebuild following from that call sees the pinned
    // and ordinary entries of the same load.
    currentTopFileList = topFileList;
    updateSourceList(SourceList(fileList.begin(), fileList.end()));
}

// The base fills the cell first, so that the hiding has the last word on the button; the time
// label is then laid out again for the cell without it.
void GroupSpaceFileItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    CloudFileItemWorker::updateItem(view, data);
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(view);
    if (!cell || !cell->heartedIconButton) return;
    cell->heartedIconButton->setHidden(true);
    adjustTimeLabelFrameFor(*cell);
}

std::shared_ptr<CloudFileOperControl> GroupSpaceFileSingleSelectItemWorker::makeOperControl() const {
    return std::make_shared<GroupSpaceFileListOperControl>();
}

// Each kind of row or header data that constructItemDataList produces needs an entry here.
// shared_from_this requires the worker to be owned by a shared_ptr already, which rules out a call
// from the constructor.
ItemWorkerMap GroupSpaceFileListWorker::constructItemWorkerMap() {
    ItemWorkerMap map;
    const std::shared_ptr<CloudFileItemWorkerDelegate> self = shared_from_this();
    map[BaseAutoTypeItemData::getDataType<CloudFileItemData>()] = std::make_shared<GroupSpaceFileItemWorker>(self);
    map[BaseAutoTypeItemData::getDataType<SingleSelectItemData>()] = std::make_shared<GroupSpaceFileSingleSelectItemWorker>();
    map[BaseAutoTypeItemData::getDataType<GroupSpaceHeaderItemData>()] = std::make_shared<GroupSpaceFileListHeaderItemWorker>();
    return map;
}

std::shared_ptr<SingleSelectItemData> GroupSpaceFileListWorker::makeGroupOperRow(const CARespFile& file) {
    auto model = std::make_shared<SingleSelectItemWorkerData>();
    model->opDelegate = std::static_pointer_cast<OperDelegate>(shared_from_this());
    addOperForData(*model, file);
    return std::make_shared<SingleSelectItemData>(std::move(model));
}

// Rebuilds all sections from the stored lists and reopens the operation row if its file is still
// among them. Files are matched by pointer, so a list reloaded as new objects comes up with no row
// open.
std::shared_ptr<ListWorkerData> GroupSpaceFileListWorker::constructItemDataList() {
    curListData = std::make_shared<ListWorkerData>();
    sigSelItemData.reset();
    const auto openFile = lastSelIwData ? lastSelIwData->fileInf : nullptr;
    const auto fill = [&](SectionWorkerData& section, const std::vector<std::shared_ptr<CARespFile>>& entries) {
        for (const auto& file : entries) {
            if (!file) continue;
            auto model = std::make_shared<CloudFileItemWorkerData>();
            model->fileInf = file;
            section.itemDataList.push_back(CloudFileItemData::initWithItemWorkerData(model));
            if (openFile && file == openFile) {
                model->isSingleSelect = true;
                // The rebuild makes new models, so the selection moves to the new one;
                // indexPathForItemData compares models by pointer and would not find the old one.
                lastSelIwData = model;
                sigSelItemData = makeGroupOperRow(*file);
                section.itemDataList.push_back(sigSelItemData);
            }
        }
        // The cast fails when the section ends in an operation row, so with the last file open no
        // cell gets the last-cell mark.
        if (!section.itemDataList.empty())
            if (const auto last = std::dynamic_pointer_cast<CloudFileItemData>(section.itemDataList.back()))
                last->itemWorkerData->isLastCell = true;
    };
    // Dropped even when nothing is pinned now; a section left from the previous build would give
    // the ordinary files a header and mislead sectionOf.
    topFileListSec.reset();
    if (!currentTopFileList.empty()) {
        topFileListSec = std::make_shared<SectionWorkerData>();
        topFileListSec->headerData = groupHeaderRow("置顶");
        fill(*topFileListSec, currentTopFileList);
        curListData->sectionDataList.push_back(topFileListSec);
    }
    // This section is added even when empty. It gets a title only below a pinned section.
    allFilesSec_ = std::make_shared<SectionWorkerData>();
    if (topFileListSec) allFilesSec_->headerData = groupHeaderRow("全部文件");
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& entry : sourceList())
        if (auto file = std::dynamic_pointer_cast<CARespFile>(entry)) files.push_back(std::move(file));
    fill(*allFilesSec_, files);
    fileListSec = allFilesSec_;
    curListData->sectionDataList.push_back(allFilesSec_);
    setListWorkerData(curListData);
    return curListData;
}

// Collects the operations offered for one file. Saving is always there; deleting, renaming and
// pinning need the delegate's explicit yes, so a missing delegate or an empty answer counts as no.
void GroupSpaceFileListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) {
    const auto delegate = groupDelegate();
    // The permission checks take a list of shared pointers, hence the copy. It is a plain
    // CARespFile even for a pinned entry, so the pin test below uses the original.
    const auto copy = std::make_shared<CARespFile>(file);
    const CAFileList files{copy};
    data.addOper(kGroupOperSave);
    if (FileSystemManager::canDownload(&files)) data.addOper(kGroupOperDownload);
    if (delegate && delegate->checkCanDeleteFiles(files).value_or(false)) data.addOper(kGroupOperDelete);
    if (delegate && delegate->checkCanRenameFile(file).value_or(false)) data.addOper(kGroupOperRename);
    // One of the two is offered, by present state: a plain entry with topLable 1 gets unpin
    // although it stands in the ordinary section.
    if (delegate && delegate->checkCanSetOrCancelTopFile(file).value_or(false))
        data.addOper(groupRowIsPinned(file) || file.topLable == 1 ? kGroupOperUnpin : kGroupOperPin);
    if (file.isFile() && file.fileId != 0) data.addOper(kGroupOperReport);
}

// Null counts as an ordinary file. The result can be null too: before the first build, or for a
// pinned entry when no pinned section exists.
std::shared_ptr<SectionWorkerData> GroupSpaceFileListWorker::sectionOf(const CARespFile* file) const {
    return file && groupRowIsPinned(*file) ? topFileListSec : allFilesSec_;
}

// Finds a model's place in the current sections. The second ordinary file is {1, 1} below a pinned
// section and {0, 1} without one. Operation rows count as rows, and a model that isn't found gives
// kNotFound as the row.
IndexPath GroupSpaceFileListWorker::indexPathForItemData(const std::shared_ptr<CloudFileItemWorkerData>& data) const {
    const auto section = sectionOf(data ? data->fileInf.get() : nullptr);
    std::int64_t sectionIndex = 0;
    if (curListData && section) {
        const auto& list = curListData->sectionDataList;
        sectionIndex = std::find(list.begin(), list.end(), section) - list.begin();
    }
    if (section && data)
        for (std::size_t i = 0; i < section->itemDataList.size(); ++i)
            if (section->itemDataList[i] && section->itemDataList[i]->getItemData() == data)
                return IndexPath{sectionIndex, static_cast<std::int64_t>(i)};
    return IndexPath{sectionIndex, kNotFound};
}

// Moves the operation row under the given file. Null data, or a model that is not in the list,
// just closes the open one, and the delegate is told with an empty path.
void GroupSpaceFileListWorker::onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) {
    if (lastSelIwData && lastSelIwData != data) lastSelIwData->isSingleSelect = false;
    // The old row must go before the index is taken. With it open at row 1, a file at row 2 moves
    // up to row 1; the new operation row then goes in at 2, and the delegate receives row 1. Both
    // sections are searched because the previous file may be in the other one.
    if (sigSelItemData) {
        for (const auto& section : {topFileListSec, allFilesSec_})
            if (section) std::erase(section->itemDataList, ItemDataPtr(sigSelItemData));
    }
    sigSelItemData.reset();
    lastSelIwData = data;
    const auto file = data ? data->fileInf : nullptr;
    const auto path = indexPathForItemData(data);
    std::optional<IndexPath> found;
    if (file && path.row != kNotFound) {
        const auto section = sectionOf(file.get());
        sigSelItemData = makeGroupOperRow(*file);
        section->itemDataList.insert(section->itemDataList.begin() + path.row + 1, sigSelItemData);
        found = path;
    }
    if (const auto delegate = lwDelegate.lock()) delegate->didSingleSelectFile(file, found);
}

// Closes the open row without telling the delegate. The section is found through the last picked
// file, so lastSelIwData may be cleared only after the row is erased.
void GroupSpaceFileListWorker::cancelSingleSelect() {
    if (lastSelIwData) lastSelIwData->isSingleSelect = false;
    if (sigSelItemData)
        if (const auto section = sectionOf(lastSelIwData ? lastSelIwData->fileInf.get() : nullptr))
            std::erase(section->itemDataList, ItemDataPtr(sigSelItemData));
    lastSelIwData.reset();
    sigSelItemData.reset();
}

// --- Multi-select and the tool bar

bool GroupSpaceFilelistSelectable::isSelectableForItemData(const ItemBaseData& itemData) {
    // Pinned entries are left out of multi-select, as are rows without a file model. An ordinary
    // entry with topLable 1 is not excluded here, since the test goes by type.
    if (!CloudFileListSelectable::isSelectableForItemData(itemData)) return false;
    const auto model = std::dynamic_pointer_cast<CloudFileItemWorkerData>(itemData.getItemData());
    return model && model->fileInf && !groupRowIsPinned(*model->fileInf);
}

// --- The right panel

GroupSpaceFileListRightMaskViewController::GroupSpaceFileListRightMaskViewController()
    : RightMaskBaseViewController("GroupSpaceFileListRightMaskViewController") {}

void GroupSpaceFileListRightMaskViewController::viewDidLoad() {
    callSuper(typeid(RightMaskBaseViewController), "viewDidLoad", [&] { RightMaskBaseViewController::viewDidLoad(); });
    // The height is fixed, not worked out from the entries: a panel 480 high scrolls by 88, and a
    // button placed below 568 would be out of reach.
    if (scrollView) scrollView->setContentSize({200, 568});
}

// The delegate is called while the panel is still up, so its handler can't count on the panel
// being closed. The panel closes even if the delegate is gone.
void GroupSpaceFileListRightMaskViewController::choose(std::int64_t type) {
    if (const auto target = delegate.lock()) target->rightMaskSelectType(type);
    dismissWithAnimate(false);
}
