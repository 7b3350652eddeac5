/*
 * Shows one group's feed as a table with a section per record. A load goes out through
 * requestPage(), and its answer comes back as a notification to getGroupSpaceRecode(), so
 * addNotification() has to run before an answer can be received. The handler joins the new page to
 * preArray, which a refresh empties and a load of more rows fills with the current rows, and
 * stores the result in dataSource. prePareTableViewData() turns those records into header and row
 * data, whose dynamic types then select the identifiers and the fill method. Taps come back
 * through weak references to the controller, which opens the preview.
 */
#include "groupspace/screens/activity/GroupSpaceDynamicViewController.h"

#include <cstdio>

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/activity/ActivityItemWorkers.h"
#include "groupspace/screens/activity/SpaceFooterViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "storage/GroupSpaceDate.h"
#include "CmnLib/UIUtil.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/TransferEntranceView.h"

CV_REGISTER_CLASS(DynamicHeaderView, "DynamicHeaderView", "UIView");
CV_REGISTER_CLASS(MemberDynamicHeaderView, "MemberDynamicHeaderView", "DynamicHeaderView");
CV_REGISTER_CLASS(DynamicDocumentCell, "DynamicDocumentCell", "UITableViewCell");
CV_REGISTER_CLASS(DynamicFolderPathCell, "DynamicFolderPathCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceDynamicViewController, "GroupSpaceDynamicViewController", "CloudListViewController");
CV_REGISTER_CLASS(EmbedGroupSpaceDynamicViewController, "EmbedGroupSpaceDynamicViewController",
                  "GroupSpaceDynamicViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

const Color kOlderFeedGrey = Color::rgb(153, 153, 153);
const Color kOlderFeedText = Color::rgb(51, 51, 51);

// Common layout of both header kinds, so the member header differs just in height and in its
// second text line. The info area starts at 54, right of the avatar that ends at 46, and stops 10
// short of the right edge (54 + 256 = 310).
template <class Header>
std::shared_ptr<Header> buildHeader(double height) {
    auto header = std::make_shared<Header>();
    header->setFrame({0, 0, 320, height});
    header->setAutoresizingMask(View::FlexibleWidth);
    header->setBackgroundColor(Color::white());
    header->dateLabel = activityRowLabel({10, 8, 200, 16}, 12, kOlderFeedGrey);
    header->usrImgView = std::make_shared<RemoteImageView>(Rect(10, 30, 36, 36));
    header->infoView = std::make_shared<View>(Rect(54, 28, 256, 40));
    header->infoView->setAutoresizingMask(View::FlexibleWidth);
    header->usrNameLabel = activityRowLabel({0, 0, 180, 20}, 14, kOlderFeedText);
    header->timeLabel = activityRowLabel({200, 0, 56, 20}, 12, kOlderFeedGrey);
    // The label ends at 200 + 56 = 256, the info area's right edge, and the flexible left margin
    // keeps it there when the header widens.
    header->timeLabel->setAutoresizingMask(View::FlexibleLeftMargin);
    header->countLabel = activityRowLabel({0, 20, 256, 18}, 12, Color::rgb(102, 102, 102));
    for (const auto& view : std::vector<std::shared_ptr<View>>{header->usrNameLabel, header->timeLabel, header->countLabel})
        header->infoView->addSubview(view);
    for (const auto& view : std::vector<std::shared_ptr<View>>{header->dateLabel, header->usrImgView, header->infoView})
        header->addSubview(view);
    // Runs after the avatar view is assigned, because rounding it needs its width.
    header->awakeFromNib();
    return header;
}

}  // namespace

CV_REGISTER_NIB("DynamicHeaderView", [](const auto&) { return Nib::Objects{buildHeader<DynamicHeaderView>(72)}; });

CV_REGISTER_NIB("MemberDynamicHeaderView", [](const auto&) {
    auto header = buildHeader<MemberDynamicHeaderView>(80);
    // The count line is hidden and the member text takes exactly its place. setHeaderData() still
    // writes to the count label, so it has to stay hidden and not be reused for the text.
    header->countLabel->setHidden(true);
    header->memDynamicLabel = activityRowLabel({0, 20, 256, 18}, 12, Color::rgb(102, 102, 102));
    header->infoView->addSubview(header->memDynamicLabel);
    return Nib::Objects{header};
});

CV_REGISTER_NIB("DynamicDocumentCell", [](const auto&) {
    auto cell = std::make_shared<DynamicDocumentCell>();
    cell->setFrame({0, 0, 320, 31});
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->infoView = std::make_shared<View>(Rect(54, 0, 256, 31));
    cell->infoView->setAutoresizingMask(View::FlexibleWidth);
    cell->fileImgView = std::make_shared<platform::ui::ImageView>(Rect(0, 4, 23, 23));
    cell->fileNameLabel = activityRowLabel({30, 0, 226, 31}, 13, kOlderFeedText);
    cell->fileNameLabel->setAutoresizingMask(View::FlexibleWidth);
    // Starts under the file name, not under the icon, and ends at the row's bottom: 30.5 + 0.5 =
    // 31.
    cell->btmLine = std::make_shared<View>(Rect(30, 30.5, 226, 0.5));
    cell->btmLine->setBackgroundColor(Color::rgb(226, 226, 226));
    cell->btmLine->setAutoresizingMask(View::FlexibleWidth);
    cell->touchBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, cell->bounds());
    cell->touchBtn->setAutoresizingMask(View::FlexibleWidth);
    // Selection style is off, so the button supplies the pressed look: clear normally, grey while
    // highlighted.
    cell->touchBtn->setBackgroundImage(UIUtil::imageWithColor(Color::clear(), {320, 31}));
    cell->touchBtn->setBackgroundImage(UIUtil::imageWithColor(Color::rgb(230, 230, 230), {320, 31}),
                                       platform::ui::ControlState::Highlighted);
    // The cell owns the button and the button owns this handler, so the cell is captured weakly to
    // avoid a cycle.
    const std::weak_ptr<DynamicDocumentCell> weak = cell;
    cell->touchBtn->addTarget(cell, "touchBtnClick", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->touchBtnClick();
    });
    for (const auto& view : std::vector<std::shared_ptr<View>>{cell->fileImgView, cell->fileNameLabel, cell->btmLine})
        cell->infoView->addSubview(view);
    // Added before the info view so that the grey highlight is painted behind the icon and the
    // name.
    cell->contentView()->addSubview(cell->touchBtn);
    cell->contentView()->addSubview(cell->infoView);
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("DynamicFolderPathCell", [](const auto&) {
    auto cell = std::make_shared<DynamicFolderPathCell>();
    cell->setFrame({0, 0, 320, 15});
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    // Both labels and the button start with zero width; layoutSubviews() sizes them from the text
    // once the cell has data.
    cell->prePathNameLabel = activityRowLabel({54, 0, 0, 15}, 10, kOlderFeedGrey);
    cell->lastPathNameLabel = activityRowLabel({54, 0, 0, 15}, 10, Color::rgb(59, 143, 229));
    cell->lastPathNameButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(54, 0, 0, 15));
    const std::weak_ptr<DynamicFolderPathCell> weak = cell;
    cell->lastPathNameButton->addTarget(cell, "lastPathNameButtonClick", platform::ui::ControlEvents::TouchUpInside,
                                        [weak](auto&, auto*) {
                                            if (const auto self = weak.lock()) self->lastPathNameButtonClick();
                                        });
    for (const auto& view : std::vector<std::shared_ptr<View>>{cell->prePathNameLabel, cell->lastPathNameLabel,
                                                                cell->lastPathNameButton})
        cell->contentView()->addSubview(view);
    return Nib::Objects{cell};
});

// --- Views

void DynamicHeaderView::awakeFromNib() {
    if (!usrImgView) return;
    // Half the width makes the square avatar a circle: 36 / 2 = 18. Without clipping the image
    // would keep its corners.
    usrImgView->layer()->setCornerRadius(usrImgView->frame().width() / 2);
    usrImgView->setClipsToBounds(true);
}

void DynamicHeaderView::setHeaderData(const std::shared_ptr<DynamicHeaderData>& data) {
    // Null data leaves the header showing what it had.
    if (!data) return;
    if (usrImgView) {
        // A user without a picture gets the default icon explicitly; otherwise a recycled header
        // would go on showing the previous user's picture.
        if (data->usrImgUrl.empty())
            usrImgView->setImage(platform::Image::named("setting_user_icon.png"));
        else
            usrImgView->loadImageFromURLShowLoading(data->usrImgUrl, true);
    }
    if (usrNameLabel) usrNameLabel->setText(data->usrName);
    if (dateLabel) {
        // Stays empty when the record has no usable date, which clears the label of a recycled
        // header. With a date, the description from GroupSpaceDate is preferred and the plain
        // yyyy-MM-dd form is the fallback.
        std::string text;
        if (data->dynDate) {
            const GroupSpaceDate date(*data->dynDate);
            text = date.dateDescribe.value_or(platform::DateFormatter("yyyy-MM-dd").string(*data->dynDate));
        }
        dateLabel->setText(text);
    }
    if (countLabel) countLabel->setText("添加了" + std::to_string(data->count) + "个文件");
    // Hours run from 00 to 23, so five past nine in the evening reads 21:05.
    if (timeLabel) timeLabel->setText(data->dynDate ? platform::DateFormatter("HH:mm").string(*data->dynDate) : "");
}

void MemberDynamicHeaderView::setMemberDynamicHeaderData(const std::shared_ptr<MemberDynamicHeaderData>& data) {
    // The common fields go first through the base method, which ignores null just as the line
    // below does.
    setHeaderData(data);
    if (memDynamicLabel && data) memDynamicLabel->setText(data->memDynamicTip);
}

void DynamicDocumentCell::setDocumentCellData(const std::shared_ptr<DynamicDocumentCellData>& data) {
    // Stored before the null check, so clearing the data also disarms the button: touchBtnClick()
    // then finds nothing to call.
    cellData = data;
    if (!data) return;
    if (fileImgView) fileImgView->setImage(platform::Image::named(FileSystemManager::instance().getIconByName(data->fileName)));
    if (fileNameLabel) fileNameLabel->setText(data->fileName);
    if (btmLine) btmLine->setHidden(!data->showBtmLine);
}

void DynamicDocumentCell::touchBtnClick() {
    // The local copy ties the tap to the row that was touched, even if the cell is given other
    // data before the posted task runs.
    const auto data = cellData;
    if (!data || !data->selector) return;
    // The action is posted to the main loop, not called inside the button's handler. The target is
    // locked when the task runs, so a controller that has gone away by then makes the tap do
    // nothing.
    platform::RunLoop::main().post([data] {
        if (const auto target = data->target.lock()) data->selector(target, data->file);
    });
}

void DynamicFolderPathCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!prePathNameLabel || !lastPathNameLabel || !lastPathNameButton) return;
    // A cell without data lays out with two empty strings, which replaces the widths of the row it
    // showed before.
    const std::string pre = cellData ? cellData->prePath : std::string();
    const std::string last = cellData ? cellData->lastPath : std::string();
    platform::TextStyle style;
    style.font = prePathNameLabel->font();
    const auto preSize = platform::measureText(pre, style);
    Rect frame = prePathNameLabel->frame();
    // Just the size changes; the origin set by the builder stays.
    frame.size = preSize;
    prePathNameLabel->setFrame(frame);
    style.font = lastPathNameLabel->font();
    const auto lastSize = platform::measureText(last, style);
    // The last part begins where the first one ends. If the first text measures 40 wide, its frame
    // runs from 54 to 94 and the second label starts at x 94.
    const Rect lastFrame(frame.maxX(), lastPathNameLabel->frame().y(), lastSize.width, lastSize.height);
    lastPathNameLabel->setFrame(lastFrame);
    // The button gets the same frame as the last label, so the part before it does not react to
    // taps.
    lastPathNameButton->setFrame(lastFrame);
}

void DynamicFolderPathCell::lastPathNameButtonClick() {
    // Works as in touchBtnClick(): the row data is copied, the call is posted and the weak target
    // is checked when the task runs. Here the selector receives the record, not a file.
    const auto data = cellData;
    if (!data || !data->selector) return;
    platform::RunLoop::main().post([data] {
        if (const auto target = data->target.lock()) data->selector(target, data->recode);
    });
}

// --- GroupSpaceDynamicViewController

GroupSpaceDynamicViewController::GroupSpaceDynamicViewController(std::string nibName)
    : CloudListViewController(std::move(nibName)) {}

// Dropping the observer entries is how this class unsubscribes, the same as in
// removeNotification().
GroupSpaceDynamicViewController::~GroupSpaceDynamicViewController() { observers_.clear(); }

void GroupSpaceDynamicViewController::viewDidLoad() {
    callSuper(typeid(CloudListViewController), "viewDidLoad", [&] { CloudListViewController::viewDidLoad(); });
    if (dataTableView) dataTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The pattern has to match the opTime text of the records. It must be set before sections are
    // built, because without a formatter the headers get no date.
    lastDateFormatter.emplace("yyyy-MM-dd HH:mm:ss");
    hasNoMore = false;
}

void GroupSpaceDynamicViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListViewController), "viewWillAppear", [&](bool a) { CloudListViewController::viewWillAppear(a); }, animated);
    // Rows already loaded are kept, so coming back from a preview does not start a new request. An
    // empty feed asks again on each appearance.
    if (!dataSource.empty()) return;
    reloading = true;
    requestPage(false);
}

void GroupSpaceDynamicViewController::addNotification() {
    // Weak, so that the observers do not keep the controller alive. shared_from_this() needs the
    // controller to be owned by a shared_ptr already, so this cannot be called from the
    // constructor.
    const std::weak_ptr<GroupSpaceDynamicViewController> weak =
        std::static_pointer_cast<GroupSpaceDynamicViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Entries are appended without a check, so a second call without removeNotification() in
    // between would have each notification handled twice.
    observers_.push_back(center.observe(GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (const auto self = weak.lock()) self->getGroupSpaceRecode(n);
    }));
    observers_.push_back(center.observe(SETGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (const auto self = weak.lock()) self->setGroupSpaceInfoRecode(n);
    }));
}

void GroupSpaceDynamicViewController::removeNotification() { observers_.clear(); }

// Returns nothing: the rows arrive later, in getGroupSpaceRecode(). Callers therefore set preArray
// before calling, since it decides whether the answer replaces or extends the rows.
void GroupSpaceDynamicViewController::requestPage(bool moreLoad) {
    GroupSpaceManager::instance().getSingleGroupSpaceDynimacMoreLoad(groupSpaceId, 0, kPageSize, moreLoad);
}

void GroupSpaceDynamicViewController::refreshTableViewDataSource() {
    reloading = true;
    // An empty preArray makes the answer replace the rows. dataSource is left alone until then, so
    // the old rows stay if the request fails.
    preArray.clear();
    requestPage(false);
}

void GroupSpaceDynamicViewController::moreloadTableViewDataSource() {
    reloading = true;
    // Remembers the current rows as the base for the next page. The answer is joined to this
    // snapshot and not to dataSource, so handling the same answer twice does not duplicate rows.
    preArray = dataSource;
    requestPage(true);
}

void GroupSpaceDynamicViewController::getGroupSpaceRecode(const platform::Notification& note) {
    const auto& info = note.userInfo;
    // The request kind is shared by every group's feed.
    if (info.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const auto value = info.at(GROUPSPACEVALUE).asObject<CARespGetGroupSpaceDynimac>();
    // Taken from whatever answer object is present, before the error code is looked at.
    if (value) curMinTimeStamp = value->minTimeStamp;
    // An empty base means a first page, so the end-of-list mark from an earlier load no longer
    // applies.
    if (preArray.empty()) hasNoMore = false;
    // Counts this page alone and is 0 when the answer or its list is missing, which also guards
    // the dereference of value->files below.
    const std::size_t answered = value && value->files ? value->files->size() : 0;
    const auto error = groupspace::errorOf(info);
    if (promptView && promptView->superview()) promptView->removeFromSuperview();
    // An absent error and an error with code 0 both count as success.
    if (error && error->code != 0) {
        // A failed page keeps the rows shown.
        showFailToast("网络异常");
    } else {
        // Builds the new list apart from dataSource and then moves it in. With 20 rows in preArray
        // and 7 answered, dataSource ends up with 27.
        std::vector<ObjectPtr> records = preArray;
        if (answered) records.insert(records.end(), value->files->begin(), value->files->end());
        dataSource = std::move(records);
        if (!dataSource.empty())
            reloadData();
        else
            showFailToast("当前无动态信息");
    }
    // Reached after success and failure alike, so a failed load is also reported as finished. It
    // gets the size of the page, 7 in the example above, not the total of 27.
    doneLoadingTableViewData(static_cast<std::int64_t>(answered));
}

void GroupSpaceDynamicViewController::setGroupSpaceInfoRecode(const platform::Notification& note) {
    // The toast touches the view, so a notification from another thread is posted to the main loop
    // and handled there by this same method. The lambda keeps its own copy of the notification, as
    // the reference may not outlive this call.
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<GroupSpaceDynamicViewController> weak =
            std::static_pointer_cast<GroupSpaceDynamicViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->setGroupSpaceInfoRecode(note);
        });
        return;
    }
    const auto error = groupspace::errorOf(note.userInfo);
    platform::ui::ToastOverlay::makeToast(view(), error && error->code != 0 ? "设置群空间属性失败" : "设置群空间属性成功", 2,
                                          "center");
}

// --- Table

std::shared_ptr<TableViewData> GroupSpaceDynamicViewController::prePareTableViewData() {
    auto data = std::make_shared<TableViewData>();
    auto band = std::make_shared<SectionData>();
    // A blank band: row data without an interface description, shown as an empty cell.
    auto blank = std::make_shared<ListBaseData>();
    // The band takes section 0, so the first record's section is number 1, and three usable
    // records give four sections. Code that maps a section back to a record has to allow for this
    // shift.
    blank->height = getFirstCellHeight();
    band->cellDataList.push_back(blank);
    data->sectionDataList.push_back(band);
    // Objects of another type are skipped and leave no gap, so section numbers follow the records
    // actually shown.
    for (const auto& object : dataSource)
        if (const auto record = std::dynamic_pointer_cast<CAResNewGroupSpaceRecode>(object))
            if (auto section = createSectionDataWihtRecode(record)) data->sectionDataList.push_back(std::move(section));
    return data;
}

// Turns one record into a section: a header, image rows of up to four, one row per document, and a
// closing row. A record of type 2 yields a header alone.
std::shared_ptr<SectionData> GroupSpaceDynamicViewController::createSectionDataWihtRecode(
    const std::shared_ptr<CAResNewGroupSpaceRecode>& record) {
    if (!record) return nullptr;
    auto section = std::make_shared<SectionData>();
    // Fills the fields common to both header kinds. It takes the base type by reference, so a
    // member header can be passed as well.
    const auto fill = [&](DynamicHeaderData& header) {
        // Without a formatter the date is empty, and the header then shows blank date and time
        // labels.
        header.dynDate = lastDateFormatter ? lastDateFormatter->date(record->opTime) : std::nullopt;
        const auto& user = record->user;
        // An empty address is a valid result here: setHeaderData() answers it with the default
        // icon.
        header.usrImgUrl = user ? user->headPortraitUrl.value_or("") : std::string();
        const std::string nick = user ? user->nickname.value_or("") : std::string();
        // The account name stands in when the nickname is missing or empty; without a user the
        // name is blank.
        header.usrName = !nick.empty() ? nick : (user ? user->account.value_or("") : std::string());
    };
    if (record->dynamicType == 2) {
        auto header = std::make_shared<MemberDynamicHeaderData>();
        fill(*header);
        header->height = 80;
        header->memDynamicTip = "加入了群空间";
        section->headerData = header;
        // Returns before the file handling, so the section has no rows, not even the closing one.
        return section;
    }
    auto header = std::make_shared<DynamicHeaderData>();
    fill(*header);
    const GroupSpaceFileList files = record->files.value_or(GroupSpaceFileList{});
    // Images and documents are counted together, before they are split below.
    header->count = static_cast<std::int64_t>(files.size());
    header->height = 72;
    section->headerData = header;

    const std::weak_ptr<GroupSpaceDynamicViewController> weak =
        std::static_pointer_cast<GroupSpaceDynamicViewController>(shared_from_this());
    // Images are gathered first so that they form rows ahead of the documents, whatever their
    // order in the record.
    std::vector<GroupSpaceFilePtr> images;
    for (const auto& file : files)
        if (file && file->mediaType == 1) images.push_back(file);
    std::shared_ptr<DynamicImageCellData> row;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Starts a new row at every fourth image, and at index 0, so row is set before the switch
        // uses it. Six images give two rows: indexes 0 to 3, then 4 and 5, with the third and
        // fourth places of the second row left unset.
        if (i % 4 == 0) {
            row = std::make_shared<DynamicImageCellData>();
            row->height = 68;
            // The row is added before it is filled; the section shares the pointer, so the later
            // assignments reach it.
            section->cellDataList.push_back(row);
        }
        auto params = std::make_shared<FileParams>();
        // Each thumbnail carries the record's whole image list plus its own position, counted
        // across rows: the second image of the second row has index 5. The preview can therefore
        // open at the tapped image and still have the others.
        params->files = images;
        params->index = static_cast<std::int64_t>(i);
        DynamicImageCellData::ClickBlock block = [weak](const std::shared_ptr<FileParams>& tapped) {
            if (const auto self = weak.lock()) self->showImage(tapped);
        };
        switch (i % 4) {
        case 0: row->firstFileParam = std::move(params); row->onClickFirstFile = std::move(block); break;
        case 1: row->secFileParam = std::move(params); row->onClickSecondFile = std::move(block); break;
        case 2: row->thirdFileParam = std::move(params); row->onClickThirdFile = std::move(block); break;
        default: row->fourthFileParam = std::move(params); row->onClickFourthFile = std::move(block); break;
        }
    }
    std::shared_ptr<DynamicDocumentCellData> lastDocument;
    for (const auto& file : files) {
        // Skips the images already placed above, along with null entries.
        if (!file || file->mediaType == 1) continue;
        auto document = std::make_shared<DynamicDocumentCellData>();
        document->file = file;
        document->fileName = file->fileName;
        document->height = 31;
        document->showBtmLine = true;
        // The row keeps the controller weakly and receives it back as an argument when tapped, so
        // the selector needs no capture and the data does not prolong the controller's life.
        document->target = weak;
        document->selector = [](const std::shared_ptr<platform::Object>& target, const GroupSpaceFilePtr& tapped) {
            if (const auto self = std::dynamic_pointer_cast<GroupSpaceDynamicViewController>(target)) self->showFile(tapped);
        };
        section->cellDataList.push_back(document);
        lastDocument = document;
    }
    // The separator divides documents, so the last one drops it. The pointer is shared with the
    // section, so this changes the row already added; a record without documents has nothing to
    // change.
    if (lastDocument) lastDocument->showBtmLine = false;
    // Ends the section with a row 15 high. Only its height, target and selector are set here; its
    // path texts keep their defaults.
    auto closing = std::make_shared<DynamicFolderPathCellData>();
    closing->height = 15;
    closing->target = weak;
    closing->selector = [](const std::shared_ptr<platform::Object>& target, const GroupSpaceRecodePtr& recode) {
        if (const auto self = std::dynamic_pointer_cast<GroupSpaceDynamicViewController>(target)) self->groupSpaceList(recode);
    };
    section->cellDataList.push_back(closing);
    return section;
}

std::optional<std::string> GroupSpaceDynamicViewController::getCellIdentifierByItem(const ObjectPtr& item) {
    const auto row = std::dynamic_pointer_cast<DynamicBaseData>(item);
    // The blank band's row has no identifier, which is what makes it an empty cell.
    if (!row) return std::nullopt;
    return row->getNibIdentify();
}

std::optional<std::string> GroupSpaceDynamicViewController::getHeaderViewIdentifierBySectionData(const SectionData& section) {
    const auto header = std::dynamic_pointer_cast<DynamicBaseData>(section.headerData);
    if (!header) return std::nullopt;
    return header->getNibIdentify();
}

// The type of the row data picks the fill method, and the cell must be of the matching class; on a
// mismatch nothing is changed. The blank band fits none of the branches.
void GroupSpaceDynamicViewController::updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                                 const ObjectPtr& item) {
    if (const auto document = std::dynamic_pointer_cast<DynamicDocumentCellData>(item)) {
        if (const auto view = std::dynamic_pointer_cast<DynamicDocumentCell>(cell)) view->setDocumentCellData(document);
    } else if (const auto images = std::dynamic_pointer_cast<DynamicImageCellData>(item)) {
        if (const auto view = std::dynamic_pointer_cast<DynamicImageCell>(cell)) view->setImageCellData(images);
    } else if (const auto path = std::dynamic_pointer_cast<DynamicFolderPathCellData>(item)) {
        if (const auto view = std::dynamic_pointer_cast<DynamicFolderPathCell>(cell)) view->setFolderPathCell(path);
    }
}

void GroupSpaceDynamicViewController::updateHeaderView(const std::shared_ptr<platform::ui::View>& view, const ObjectPtr& item) {
    // The member type is tested first because its data is also a DynamicHeaderData. In the other
    // order a member header would go through setHeaderData() and keep its tip text unset.
    if (const auto member = std::dynamic_pointer_cast<MemberDynamicHeaderData>(item)) {
        if (const auto header = std::dynamic_pointer_cast<MemberDynamicHeaderView>(view)) header->setMemberDynamicHeaderData(member);
        return;
    }
    if (const auto data = std::dynamic_pointer_cast<DynamicHeaderData>(item))
        if (const auto header = std::dynamic_pointer_cast<DynamicHeaderView>(view)) header->setHeaderData(data);
}

double GroupSpaceDynamicViewController::heightForCellItem(const ObjectPtr& item) {
    const auto row = std::dynamic_pointer_cast<ListBaseData>(item);
    return row ? row->height : 0;
}

std::optional<double> GroupSpaceDynamicViewController::tableViewHeightForHeaderInSection(TableView&, std::int64_t section) {
    const auto* data = sectionAt(section);
    // An unknown section, and one without a header such as the blank band, gives an explicit
    // height of 0 and not an empty optional.
    if (!data) return 0;
    const auto header = std::dynamic_pointer_cast<DynamicHeaderData>(data->headerData);
    return header ? header->height : 0;
}

void GroupSpaceDynamicViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    CloudListViewController::scrollViewDidScroll(scrollView);
    // Other scroll views reach this method too, but just the feed's own table has its insets
    // changed.
    if (&scrollView != dataTableView.get()) return;
    const double y = scrollView.contentOffset().y;
    // While the table is pulled down past its top, the insets are left as they are.
    if (y < 0) return;
    auto inset = scrollView.contentInset();
    // The top inset follows the scroll position upwards and stops at -kHeaderScroll. At an offset
    // of 10, still below kHeaderScroll, it is -10; from kHeaderScroll on it stays constant.
    inset.top = y < kHeaderScroll ? -y : -kHeaderScroll;
    inset.bottom = 20;
    scrollView.setContentInset(inset);
}

std::shared_ptr<platform::ui::ScrollView> GroupSpaceDynamicViewController::getObserveScrollView() { return dataTableView; }

// --- Taps

void GroupSpaceDynamicViewController::showImage(const std::shared_ptr<FileParams>& params) {
    // Passes on the record's full image list, with the tapped position as the index.
    if (params) tableCellSelectedFiles(params->files, 0, params->index, true);
}

// A document is opened by itself, in a list of one, hence index 0.
void GroupSpaceDynamicViewController::showFile(const GroupSpaceFilePtr& file) {
    if (file) tableCellSelectedFiles({file}, 0, 0, false);
}

void GroupSpaceDynamicViewController::tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>& files,
                                                             std::int64_t folderId, std::int64_t index, bool) {
    // The index is checked for being negative before it is cast, because -1 as a size_t would turn
    // into a huge position. An empty list fails the upper check, and a null entry is refused as
    // well.
    if (index < 0 || index >= static_cast<std::int64_t>(files.size()) || !files[static_cast<std::size_t>(index)]) return;
    const auto& file = files[static_cast<std::size_t>(index)];
    auto navigation = navigationController();
    // When this controller sits inside another one it may have no navigation controller of its
    // own, so the parent's is used for the preview.
    if (!navigation)
        if (const auto parent = parentViewController()) navigation = parent->navigationController();
    MediaOpenManager::openPreviewWithIndexPath(file, {files.begin(), files.end()}, navigation, folderId, -1, -1,
                                               SpaceFooterViewController::getIconWithFile(*file));
}

// --- Bar

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> GroupSpaceDynamicViewController::createRightItems() {
    if (platform::Device::isTablet()) return {};
    // A negative fixed space pulls the buttons closer to the bar's edge; the amount depends on the
    // system version, as the bar's own margin does.
    const double gap = platform::Device::systemVersionAtLeast("7.0") ? -16 : -4;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items{platform::ui::BarButtonItem::fixedSpace(gap),
                                                                    createTopToolButtonItem()};
    // The transfer entrance is optional, so the bar can end up with the spacer and the tool button
    // alone.
    if (auto entrance = createTransferEntranceItem()) items.push_back(std::move(entrance));
    return items;
}

std::shared_ptr<platform::ui::BarButtonItem> GroupSpaceDynamicViewController::createTopToolButtonItem() {
    // The button is made once and kept, while each call wraps it in a new bar item.
    if (!rightButton) {
        rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 30, 30));
        rightButton->setImage(platform::Image::named("GroupSpace_un.png"));
        rightButton->setImage(platform::Image::named("GroupSpace_Checked.png"), platform::ui::ControlState::Highlighted);
        rightButton->setTintColor(Color::white());
        // The controller owns the button and the button owns the handler, so a strong capture here
        // would keep the controller from being destroyed.
        const std::weak_ptr<GroupSpaceDynamicViewController> weak =
            std::static_pointer_cast<GroupSpaceDynamicViewController>(shared_from_this());
        rightButton->addTarget(rightButton, "groupSpaceAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->groupSpaceAction();
        });
    }
    return std::make_shared<platform::ui::BarButtonItem>(rightButton);
}

std::shared_ptr<platform::ui::BarButtonItem> GroupSpaceDynamicViewController::createTransferEntranceItem() {
    // Created on first use and kept. If creation gives null, the next call tries again.
    if (!transEntrance) transEntrance = TransferControl_iphone::instance().createTransferEntranceView();
    // Refreshed on every call, so an entrance kept from earlier does not come back with an old
    // count.
    TransferControl_iphone::instance().refreshTransCount();
    if (!transEntrance) return nullptr;
    return std::make_shared<platform::ui::BarButtonItem>(transEntrance);
}
