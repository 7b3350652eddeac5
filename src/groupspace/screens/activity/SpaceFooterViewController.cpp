/*
 * Drives a scrolling feed of group records, for all groups or for one, from cache and then from
 * the server. On appearing with no records, the screen subscribes to two notifications, shows
 * cached records and sends a request; answers come back through the notification handlers, not as
 * return values. The all-groups feed first asks for the group list and fetches records when that
 * list is not empty, while the one-group feed fetches records at once. Paging rests on shared
 * state: preArray holds the records a new page is appended to, curMinTimeStamp marks where the
 * next page starts, and reloading and noHasMore hold back further requests. The iPad class changes
 * just the cell choice and the row heights.
 */
#include "groupspace/screens/activity/SpaceFooterViewController.h"

#include <algorithm>
#include <cstdio>

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileTitleCell.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/info/CreateGroupSpaceViewController.h"
#include "groupspace/screens/info/NewSetGroupSpaceViewController.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "groupspace/screens/files/GroupSpaceFileController.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast_overlay.h"
#include "storage/GroupSpaceDate.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(SpaceFooterViewController, "SpaceFooterViewController", "SpaceBaseViewController");
CV_REGISTER_CLASS(SingleSpaceFooterViewController, "SingleSpaceFooterViewController", "SpaceFooterViewController");
CV_REGISTER_CLASS(SingleSpaceFooterViewController_iPad, "SingleSpaceFooterViewController_iPad",
                  "SingleSpaceFooterViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::View;

namespace {

// Added to the table's top edge to place the pull-refresh header; for a table at y = 0 the header
// starts at 64 and, being 60 high, ends at 124.
constexpr double kSpacerHeight = 64;

void feedToast(const std::string& text) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, 2, "bottom");
}

// A vector of pointers to a derived type does not convert to a vector of pointers to its base, so
// the elements are converted one at a time. The preview screen needs the base type.
std::vector<std::shared_ptr<CARespFile>> feedFiles(const std::vector<GroupSpaceFilePtr>& files) {
    return {files.begin(), files.end()};
}

// Gives an empty list for a null answer or one without files. Null entries and objects of another
// type fail the cast and are dropped, so the result can be shorter than the answer's own list, and
// it is this filtered size that decides whether more pages are expected.
std::vector<GroupSpaceRecodePtr> recordsOf(const CAResGroupSpaceFiles* answer) {
    std::vector<GroupSpaceRecodePtr> records;
    if (!answer || !answer->files) return records;
    for (const auto& object : *answer->files)
        if (auto record = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(object)) records.push_back(std::move(record));
    return records;
}

// A record without a file list counts as having zero files, which lets the height and cell choices
// skip the null check.
std::size_t fileCountOf(const CAResGroupSpaceRecode& record) { return record.files ? record.files->size() : 0; }

std::shared_ptr<Label> promptLabel(const Rect& frame, const std::string& text, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

}  // namespace

SpaceFooterViewController::SpaceFooterViewController() : SpaceBaseViewController("SpaceBaseViewController") {}

// Repeats the teardown of viewWillDisappear, so that a screen destroyed without that call still
// drops its subscriptions and detaches from the header.
SpaceFooterViewController::~SpaceFooterViewController() {
    observers_.clear();
    if (refreshTableHeaderView) refreshTableHeaderView->setDelegate(nullptr);
}

void SpaceFooterViewController::viewDidLoad() {
    callSuper(typeid(SpaceBaseViewController), "viewDidLoad", [&] { SpaceBaseViewController::viewDidLoad(); });
    // Has to follow the base class's viewDidLoad, since it does nothing while dataTableView is
    // null and takes the header's position from the table's frame.
    createRefreshView();
    progressInd = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    const auto bounds = view()->bounds();
    // Half of the 20-point size is taken off the middle to centre the spinner; the four flexible
    // margins keep it centred when the view is resized.
    progressInd->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    progressInd->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                     View::FlexibleBottomMargin);
    view()->addSubview(progressInd);
    setTitle("群空间动态");
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    if (const auto item = createDoubleRightItem()) navigationItem()->setRightBarButtonItem(item);
    // The prompt is built here but not yet added to the view. listGroupSpaceRecode adds it once
    // the server has answered that there are no groups, so it does not flash up during loading.
    promptView = addEmptyPrompt();
    reloading = false;
    noHasMore = false;
    // Today's date is taken once, when the view loads; updateCell compares record dates with it to
    // choose between a word for the day and the month and day.
    nowDate = platform::DateFormatter("yyyy-MM-dd").string(platform::currentDate());
}

// Can be called again: the header is created once, and a later call just sets the delegate.
// Without a table there is no frame to copy, so no header is made.
void SpaceFooterViewController::createRefreshView() {
    if (!refreshTableHeaderView && dataTableView) {
        const Rect table = dataTableView->frame();
        refreshTableHeaderView = std::make_shared<DefinePullRefreshHeaderView>(
            Rect(table.x(), table.y() + kSpacerHeight, table.width(), 60));
        refreshTableHeaderView->DrawRectRectangleWithHeight(0);
        if (platform::Device::isTablet()) refreshTableHeaderView->setAutoresizingMask(View::FlexibleWidth);
        view()->addSubview(refreshTableHeaderView);
        // The header is added after the table and would cover it, so the table is brought back to
        // the front and the header lies behind it.
        view()->bringSubviewToFront(dataTableView.get());
    }
    if (refreshTableHeaderView)
        refreshTableHeaderView->setDelegate(std::dynamic_pointer_cast<PullRefreshHeaderDelegate>(shared_from_this()));
}

// Subscribes before asking for data, so that an answer cannot arrive while nobody listens. Coming
// back to a screen that already has records stops after the subscriptions and the navigation bar,
// leaving the records and sending no request.
void SpaceFooterViewController::viewWillAppear(bool animated) {
    callSuper(typeid(SpaceBaseViewController), "viewWillAppear", [&](bool a) { SpaceBaseViewController::viewWillAppear(a); }, animated);
    // viewWillDisappear clears this delegate, so it has to be set again each time the screen
    // appears; viewDidLoad runs too seldom for that.
    if (refreshTableHeaderView)
        refreshTableHeaderView->setDelegate(std::dynamic_pointer_cast<PullRefreshHeaderDelegate>(shared_from_this()));
    addNotification();
    // When this controller is embedded in another one, the visible controller is the parent, and
    // the bar is left as the parent set it.
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false, animated);
    if (!dataSorce.empty()) return;
    if (progressInd) progressInd->startAnimating();
    const auto cache = getCacheInfo();
    const auto cached = recordsOf(cache.get());
    // Cached records fill the table while the request is under way. The answer later replaces
    // them, because preArray does not receive the cached rows here.
    if (!cached.empty()) {
        dataSorce = cached;
        if (dataTableView) dataTableView->reloadData();
        // Ten or more records are taken as a sign that more may follow, so the loading footer is
        // shown; doneLoadingTableViewData uses the same limit for server answers.
        if (cached.size() > 9) setFooterControlView();
    }
    getSpaceMethod();
}

void SpaceFooterViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(SpaceBaseViewController), "viewWillDisappear", [&](bool a) { SpaceBaseViewController::viewWillDisappear(a); }, animated);
    if (progressInd) progressInd->stopAnimating();
    removeNotification();
    if (refreshTableHeaderView) refreshTableHeaderView->setDelegate(nullptr);
}

// The guard keeps a second appearance without a disappearance in between from subscribing twice,
// which would handle each answer twice. The handlers hold a weak pointer, so the subscriptions do
// not keep the screen alive.
void SpaceFooterViewController::addNotification() {
    if (!observers_.empty()) return;
    const std::weak_ptr<SpaceFooterViewController> weak =
        std::static_pointer_cast<SpaceFooterViewController>(shared_from_this());
    auto& centre = platform::NotificationCenter::defaultCenter();
    observers_.push_back(centre.observe(NEWLISTGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (const auto self = weak.lock()) self->listGroupSpaceRecode(n);
    }));
    observers_.push_back(centre.observe(GETALLGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (const auto self = weak.lock()) self->getAllGroupSpaceRecode(n);
    }));
}

// Emptying the list is what ends the subscriptions, and it also lets the guard in addNotification
// pass the next time.
void SpaceFooterViewController::removeNotification() { observers_.clear(); }

// --- Loading

std::shared_ptr<CAResGroupSpaceFiles> SpaceFooterViewController::getCacheInfo() {
    // The group id is 0 here because the request covers all groups; the one-group class overrides
    // this with its own id.
    return GroupSpaceManager::getGroupSpaceInfo(GroupSpaceManager::kAllGroups, 0);
}

// First step of loading, overridden by the one-group class. Here the group list comes first, since
// its answer decides between fetching records and showing the empty prompt; listGroupSpaceRecode
// carries on from there.
void SpaceFooterViewController::getSpaceMethod() { GroupSpaceListManager::instance().GetListGroupSpace(false); }

// Callers pass an empty stamp with opType 0 for the first page, and the last answer's minimum
// stamp with opType 1 for the next one. The result arrives in getAllGroupSpaceRecode.
void SpaceFooterViewController::getGroupInfo(const std::string& timeStamp, std::int64_t opType, std::int64_t pageSize) {
    GroupSpaceManager::instance().getGroupSpaceDynamic(timeStamp, opType, pageSize);
}

// Second step of the all-groups feed. A missing error object counts as a failure, just like a
// non-zero code, and leaves the rows on screen untouched.
void SpaceFooterViewController::listGroupSpaceRecode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    if (!error || error->code != 0) {
        if (progressInd) progressInd->stopAnimating();
        feedToast("网络异常");
        return;
    }
    const auto value = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespListGroupSpace>();
    if (value && value->count >= 1) {
        GroupSpaceListManager::instance().saveGroupSpaceList(value->groupSpacesAs<CARespGetNewGroupSpaceInfo>());
        // With preArray empty, the coming page replaces the rows shown instead of being appended.
        // The spinner keeps running until that page arrives.
        preArray.clear();
        getGroupInfo("", 0, kPageSize);
        return;
    }
    // A successful answer without groups means that stored data is out of date, so the cached feed
    // and the cached group list are deleted along with the rows. Otherwise the next start would
    // show records of groups the user no longer has.
    GroupSpaceManager::deleteSpaceListWithType(GroupSpaceManager::kAllGroups);
    GroupSpaceListManager::instance().deleteGroupSpace();
    dataSorce.clear();
    if (dataTableView) dataTableView->reloadData();
    if (progressInd) progressInd->stopAnimating();
    if (promptView && !promptView->superview()) view()->addSubview(promptView);
}

// Last step of both the first page and later pages. What tells them apart is preArray: empty for a
// first load or a refresh, and holding the current rows when a further page was asked for.
void SpaceFooterViewController::getAllGroupSpaceRecode(const platform::Notification& note) {
    if (progressInd) progressInd->stopAnimating();
    const auto answer = note.userInfo.at(GROUPSPACEVALUE).asObject<CAResGroupSpaceFiles>();
    curMinTimeStamp = answer ? answer->minTimeStamp : 0;
    // A first page starts the paging anew, so the end mark of an earlier run is lifted.
    // doneLoadingTableViewData, called below, sets it again if this page is short.
    if (preArray.empty()) noHasMore = false;
    const auto records = recordsOf(answer.get());
    if (promptView && promptView->superview()) promptView->removeFromSuperview();
    const auto error = groupspace::errorOf(note.userInfo);
    if (!error || error->code != 0) {
        // A failed answer keeps the records shown.
        feedToast("网络错误，请重试");
    } else {
        // With 20 rows in preArray and 10 new records the table gets 30, older rows first; after a
        // refresh preArray is empty and the 10 new records are the whole list.
        std::vector<GroupSpaceRecodePtr> merged = preArray;
        merged.insert(merged.end(), records.begin(), records.end());
        dataSorce = merged;
        if (!merged.empty()) {
            if (dataTableView) dataTableView->reloadData();
        } else {
            feedToast("当前无动态信息");
            if (dataTableView) dataTableView->reloadData();
        }
    }
    // Passes the size of this page, not of the merged list, because a short page is what signals
    // the end of the feed.
    doneLoadingTableViewData(static_cast<std::int64_t>(records.size()));
}

// The current rows are copied to preArray before the request, so that the answer is appended to
// them. The reloading flag keeps further scroll events from asking for the same page again.
void SpaceFooterViewController::moreloadTableViewDataSource() {
    reloading = true;
    preArray = dataSorce;
    // The longest 64-bit value takes 20 characters with its sign, plus the terminating zero, so 32
    // bytes are enough.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(curMinTimeStamp));
    getGroupInfo(stamp, 1, kPageSize);
}

// Closes a load. The header is told to spring back just when a reload was marked as running, while
// the footer and the end mark are settled in either case: a count of 10 keeps the footer, a count
// of 9 removes it and stops paging.
void SpaceFooterViewController::doneLoadingTableViewData(std::int64_t count) {
    if (reloading) {
        reloading = false;
        if (refreshTableHeaderView && dataTableView) {
            refreshTableHeaderView->pullRefreshScrollViewDataSourceDidFinishedLoading(*dataTableView);
            refreshTableHeaderView->refreshLastUpdatedDate();
        }
    }
    if (count > 9) {
        setFooterControlView();
    } else {
        noHasMore = true;
        if (dataTableView) dataTableView->setTableFooterView(nullptr);
    }
}

// Counterpart of doneLoadingTableViewData for a request that was not sent. It releases the
// reloading flag and the header but leaves noHasMore and the footer as they are, since nothing was
// learnt about further pages.
void SpaceFooterViewController::noRequestSent() {
    if (progressInd) progressInd->stopAnimating();
    if (!reloading) return;
    reloading = false;
    if (refreshTableHeaderView && dataTableView) refreshTableHeaderView->pullRefreshScrollViewDataSourceDidFinishedLoading(*dataTableView);
}

// Builds the loading row shown below the last record. A table with no height yet has no usable
// width either, so no footer is made before layout.
void SpaceFooterViewController::setFooterControlView() {
    if (!dataTableView || dataTableView->frame().height() <= 0) return;
    const double width = dataTableView->frame().width();
    auto footer = std::make_shared<View>(Rect(0, 0, width, 40));
    auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    // The spinner and the text are placed around the middle as a pair: in a table 320 wide the
    // spinner covers 80 to 100 and the label 120 to 220.
    spinner->setFrame({width / 2 - 80, 10, 20, 20});
    spinner->startAnimating();
    auto label = std::make_shared<Label>(Rect(width / 2 - 40, 10, 100, 20));
    label->setText(kLoadingText);
    label->setFont(platform::Font::named("Helvetica", 15));
    label->setTextColor(Color::white(0.3));
    label->setBackgroundColor(Color::clear());
    footer->addSubview(spinner);
    footer->addSubview(label);
    loadViewControl = footer;
    dataTableView->setTableFooterView(footer);
}

void SpaceFooterViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    const double h = dataTableView ? dataTableView->frame().height() : scrollView.frame().height();
    // True once the view is scrolled past the end of the content. With a table 500 high and
    // content of 1200 this needs y above 700; with content of 300, the maximum is 500 and a y
    // above 0 is enough.
    if (y + h > std::max(scrollView.contentSize().height, h)) {
        // Scroll events arrive in quick succession, so the flag set by the first one has to block
        // the rest until the answer comes. After a short page noHasMore blocks them until a first
        // page is loaded again.
        if (!reloading && !noHasMore) {
            moreloadTableViewDataSource();
            auto inset = scrollView.contentInset();
            inset.bottom = 20;
            scrollView.setContentInset(inset);
        }
        return;
    }
    // Scrolling that has not passed the end goes to the header, which follows the pull. During a
    // reload it is left out, so that its loading state is not disturbed.
    if (!reloading && refreshTableHeaderView) {
        refreshTableHeaderView->pullRefreshScrollViewDidScroll(scrollView);
        refreshTableHeaderView->updateprogressViewValue(static_cast<float>(y));
    }
}

void SpaceFooterViewController::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool) {
    if (!reloading && refreshTableHeaderView) refreshTableHeaderView->pullRefreshScrollViewDidEndDragging(scrollView);
}

// Emptying preArray turns the next answer into a replacement of the rows. The rows on screen stay
// until then, and they also survive a failed answer, because dataSorce is not touched here.
void SpaceFooterViewController::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    if (reloading) return;
    preArray.clear();
    reloading = true;
    getGroupInfo("", 0, kPageSize);
}

std::optional<platform::Date> SpaceFooterViewController::pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
    return platform::currentDate();
}

// --- Table

bool SpaceFooterViewController::isDocumentRow(const CAResGroupSpaceRecode& record) {
    // Media type 1 is laid out as a picture grid, everything else as a list of file rows. Dynamic
    // type 7 uses the list even for media type 1. Cell identifiers and heights both rely on this
    // test and have to agree.
    return record.mediaType != 1 || record.dynamicType == 7;
}

std::optional<std::string> SpaceFooterViewController::getCellIdentifierByItem(const GroupSpaceRecodePtr& item) {
    if (!item) return std::nullopt;
    return std::string(isDocumentRow(*item) ? "GroupSpaceFilesCell" : "GroupSpaceImageCell");
}

// The list layout takes 50 per file plus 75, so 3 files give 225. The grid has one line, or two as
// soon as the files exceed one line, with no third: off the tablet that is 76 + 85 = 161 or 152 +
// 85 = 237.
double SpaceFooterViewController::heightForItem(const GroupSpaceRecodePtr& item) {
    if (!item) return gettitleArrayHeight();
    const auto files = static_cast<double>(fileCountOf(*item));
    if (isDocumentRow(*item)) return 50 * files + 75;
    const double k = fileCountOf(*item) > static_cast<std::size_t>(getCellImgCount()) ? 2 : 1;
    const double t = platform::Device::isTablet() ? 57 : 76;
    return k * t + 85;
}

std::string SpaceFooterViewController::getOpType(std::int64_t type) {
    return GroupSpaceUtil::getOpationTypes(static_cast<std::int32_t>(type));
}

// The closing 到 leads on to the folder name on the button that updateCell puts right after the
// sentence. For dynamic type 7 that button is hidden, so the word is left out as well.
std::string SpaceFooterViewController::getTitleName(const CAResGroupSpaceRecode& record) {
    return getOpType(record.dynamicType) + "了" + std::to_string(record.amount) + "个" +
           GroupSpaceUtil::getFileTypes(record.mediaType) + (record.dynamicType == 7 ? "" : "到");
}

std::string SpaceFooterViewController::getBtnTitleWithItem(const CAResGroupSpaceRecode& record) {
    return GroupSpaceUtil::getBtnTitleWithItem(record.folderName, record.folderPath);
}

// Fills a reused cell, and the order matters: the cell width comes first, then the sentence is
// measured, then the button is placed after it. Cells of another class and null records are
// ignored.
void SpaceFooterViewController::updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                           const GroupSpaceRecodePtr& item) {
    const auto record = std::dynamic_pointer_cast<GroupSpaceCell>(cell);
    if (!record || !item) return;
    // The cell takes the table's width now (its card and rows follow), so that the layout below
    // measures the card as it is shown.
    if (dataTableView && record->frame().width() != dataTableView->frame().width()) {
        Rect frame = record->frame();
        frame.size.width = dataTableView->frame().width();
        record->setFrame(frame);
    }
    // The date: today, yesterday, or the month and day.
    const auto when = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").date(item->lastOpTime);
    // A time that does not parse is handed on as it is, instead of leaving the date empty.
    const std::string day = when ? platform::DateFormatter("yyyy-MM-dd").string(*when) : item->lastOpTime;
    const GroupSpaceDate date(day, nowDate);
    if (record->firstDateLabel)
        record->firstDateLabel->setText(date.dateDescribe.value_or(date.month.value_or("") + "月" + date.day.value_or("") + "日"));
    if (record->secondDateLabel) record->secondDateLabel->setHidden(true);
    // The sentence, sized to its text.
    if (record->fileNumLabel) {
        const std::string sentence = getTitleName(*item);
        record->fileNumLabel->setText(sentence);
        platform::TextStyle style;
        style.font = record->fileNumLabel->font();
        const auto size = platform::measureText(sentence, style);
        Rect frame = record->fileNumLabel->frame();
        frame.size.width = size.width;
        record->fileNumLabel->setFrame(frame);
    }
    if (record->sideLine) record->sideLine->setBackgroundColor(Color::rgb(198, 236, 254));
    // The button takes the space left by the sentence: if that ends at 120 on a card 300 wide, the
    // button starts at 125 and is 300 - 125 - 10 = 165 wide. The maximum with 0 keeps a long
    // sentence from giving a negative width.
    if (record->titleBtn) {
        Rect frame = record->titleBtn->frame();
        if (record->fileNumLabel) frame.origin.x = record->fileNumLabel->frame().maxX() + 5;
        if (record->tableExternView) frame.size.width = std::max(0.0, record->tableExternView->frame().width() - frame.x() - 10);
        record->titleBtn->setFrame(frame);
        record->titleBtn->setHidden(item->dynamicType == 7);
        record->titleBtn->setTitle(getBtnTitleWithItem(*item));
    }
    // The nickname is preferred; a missing or empty one falls back to a shortened form of the
    // account.
    if (needShowOwner() && record->ownLabel && item->user) {
        const std::string nick = item->user->nickname.value_or("");
        record->ownLabel->setText(nick.empty() ? Util::getAccountPreStr(item->user->account.value_or("")) : nick);
    }
    record->initWithRecord(item, needShowOwner());
    record->cellSelectedDelegate = std::dynamic_pointer_cast<CADataTableViewDelegate>(shared_from_this());
}

// Picks the smallest thumbnail available, as grid slots are small. The second value names the
// chosen size and goes into the cache address together with the URL.
std::optional<std::pair<std::string, std::string>> SpaceFooterViewController::thumbnailAddress(const GroupSpaceFile& file) {
    if (!file.iconSmallUrl.empty()) return std::make_pair(file.iconSmallUrl, std::string("iconSmallUrl"));
    if (!file.iconMediumUrl.empty()) return std::make_pair(file.iconMediumUrl, std::string("iconMediumUrl"));
    if (!file.iconLargeUrl.empty()) return std::make_pair(file.iconLargeUrl, std::string("iconLargeUrl"));
    return std::nullopt;
}

// Fills one inner row of a record, depending on the cell's class: a file row, a single large
// picture or a line of up to four pictures. For a file row index is the file's position, for a
// picture line it is the line's number.
void SpaceFooterViewController::updateSubCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                                     const GroupSpaceRecodePtr& record, std::int64_t index) {
    if (!record) return;
    const std::vector<GroupSpaceFilePtr> files = record->files ? *record->files : std::vector<GroupSpaceFilePtr>{};
    if (const auto row = std::dynamic_pointer_cast<FileTitleCell>(cell)) {
        if (index < 0 || index >= static_cast<std::int64_t>(files.size()) || !files[index]) return;
        const auto& file = files[static_cast<std::size_t>(index)];
        if (row->fileName) row->fileName->setText(file->fileName);
        if (row->fileImageView)
            row->fileImageView->setImage(platform::Image::named(FileSystemManager::instance().getIconByName(file->fileName)));
        return;
    }
    if (const auto single = std::dynamic_pointer_cast<SingleImgTableViewCell>(cell)) {
        // The largest thumbnail of the first picture.
        const auto image = single->getImage();
        const auto first = files.empty() ? nullptr : files.front();
        if (!image || !first) return;
        std::optional<std::pair<std::string, std::string>> address;
        // The last branch is reached with the large address empty, so there thumbnailAddress can
        // give just the small or the medium one.
        if (!first->icon600maxUrl.empty()) address = std::make_pair(first->icon600maxUrl, std::string("max600"));
        else if (!first->iconLargeUrl.empty()) address = std::make_pair(first->iconLargeUrl, std::string("iconLargeUrl"));
        else address = thumbnailAddress(*first);
        image->setHidden(!address);
        // Cells are reused, so the earlier file and its tap handler have to be cleared; otherwise
        // a tap would open the picture of another record.
        if (!address) {
            single->setFile(nullptr, nullptr);
            return;
        }
        image->loadImageFromURLWithCacheURLShowLoadingWithDefaultColorMediaDic(
            address->first, Util::iconCacheURL(address->first, address->second), true, Color::clear(), first->mediaAttr);
        auto params = std::make_shared<FileParams>();
        params->files = files;
        const std::weak_ptr<SpaceFooterViewController> weak =
            std::static_pointer_cast<SpaceFooterViewController>(shared_from_this());
        // The cell keeps this handler, and the screen holds the cell through its table. A strong
        // pointer here would close a cycle and keep the screen alive.
        single->setFile(params, [weak](const std::shared_ptr<FileParams>& tapped) {
            if (const auto self = weak.lock()) self->showImage(tapped);
        });
        return;
    }
    const auto images = std::dynamic_pointer_cast<FourImgCell>(cell);
    if (!images) return;
    const std::int64_t n = getCellImgCount();
    const std::int64_t first = index * n;
    const std::int64_t slots = std::clamp<std::int64_t>(static_cast<std::int64_t>(files.size()) - first, 0, n);
    const std::weak_ptr<SpaceFooterViewController> weak =
        std::static_pointer_cast<SpaceFooterViewController>(shared_from_this());
    // Goes through all four slots even when fewer are used, so that a reused cell does not keep
    // old pictures or taps in the rest.
    for (std::int64_t i = 0; i < 4; ++i) {
        const auto image = images->getImageWithIndex(i);
        if (!image) continue;
        const bool used = i < slots && files[static_cast<std::size_t>(first + i)];
        const auto address = used ? thumbnailAddress(*files[static_cast<std::size_t>(first + i)]) : std::nullopt;
        // Slots without a file are hidden, while a file without a thumbnail address keeps its slot
        // visible but blank, so the pictures after it stay in place.
        image->setHidden(!used);
        if (!used || !address) {
            // No picture: the slot stays empty and takes no tap.
            image->setImage(platform::Image());
            images->setFile(nullptr, nullptr, i);
            continue;
        }
        const auto& file = files[static_cast<std::size_t>(first + i)];
        image->loadImageFromURLWithCacheURLShowLoadingWithDefaultColorMediaDic(
            address->first, Util::iconCacheURL(address->first, address->second), true, Color::clear(), file->mediaAttr);
        image->setUserInteractionEnabled(true);
        auto params = std::make_shared<FileParams>();
        params->files = files;
        params->index = first + i;
        images->setFile(params, [weak](const std::shared_ptr<FileParams>& tapped) {
            if (const auto self = weak.lock()) self->showImage(tapped);
        }, i);
    }
}

void SpaceFooterViewController::showImage(const std::shared_ptr<FileParams>& params) {
    if (params) tableCellSelectedFiles(params->files, 0, params->index, true);
}

// An embedded feed may have no navigation controller of its own, so the parent's is used. The
// result can still be null, which callers that push a screen check for.
std::shared_ptr<platform::ui::NavigationController> SpaceFooterViewController::feedNavigation() const {
    if (auto navigation = navigationController()) return navigation;
    const auto parent = parentViewController();
    return parent ? parent->navigationController() : nullptr;
}

// Shared end point for taps on file rows and pictures. An index outside the list or an empty entry
// is ignored, so a stale tap does nothing.
void SpaceFooterViewController::tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folderId,
                                                       std::int64_t index, bool) {
    if (index < 0 || index >= static_cast<std::int64_t>(files.size()) || !files[static_cast<std::size_t>(index)]) return;
    const auto& file = files[static_cast<std::size_t>(index)];
    MediaOpenManager::openPreviewWithIndexPath(file, feedFiles(files), feedNavigation(), folderId, -1, -1,
                                               getIconWithFile(*file));
}

void SpaceFooterViewController::didSelectCell(const platform::ui::IndexPath& indexPath) {
    const auto record = itemAtIndexPath(indexPath);
    if (!record) return;
    auto screen = std::make_shared<GroupSpaceFileManager>(record->folderId, 0, record->spaceId);
    std::string title;
    // Slashes are removed wherever they stand, so "/Photos/" becomes "Photos" and "a/b" becomes
    // "ab".
    for (char c : record->folderName)
        if (c != '/') title += c;
    screen->setTitle(title);
    if (const auto navigation = feedNavigation()) navigation->pushViewController(screen, true);
}

std::string SpaceFooterViewController::getIconWithFile(const CARespFile& file) {
    switch (file.mediaType) {
    case 1: return "icon_image.png";
    case 2: return "icon-music_new.png";
    case 3: return "icon_video.png";
    case 4: return "icon_document.png";
    case 5: return "icon_webpage.png";
    default: return "icon_other.png";
    }
}

// --- Right items

std::shared_ptr<platform::ui::View> SpaceFooterViewController::getBarItem(const std::string& preImage,
                                                                          const std::string& nextImage) {
    // The two buttons are kept in members and created once. A later call puts the same buttons
    // into a new container, and image names passed then have no effect.
    const std::weak_ptr<SpaceFooterViewController> weak =
        std::static_pointer_cast<SpaceFooterViewController>(shared_from_this());
    const auto make = [&](std::shared_ptr<platform::ui::Button>& slot, const std::string& image, int tag, double x) {
        if (!slot) {
            slot = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(x, 0, 30, 30));
            slot->setImage(platform::Image::named(image));
            slot->setTag(tag);
            slot->addTarget(slot, "toolItemsAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto& button, auto*) {
                // Locking gives a strong pointer for the whole call, which matters because the
                // action may take this screen off the navigation stack.
                if (const auto self = weak.lock()) self->toolItemsAction(static_cast<const platform::ui::Button&>(button));
            });
        }
        return slot;
    };
    auto container = std::make_shared<View>(Rect(0, 0, 60, 30));
    container->addSubview(make(firBtn, preImage, 0, 0));
    container->addSubview(make(secBtn, nextImage, 1, 45));
    return container;
}

// The tags are those set in getBarItem: 0 for the left button, 1 for the right one. Both targets
// can be overridden, so subclasses change the actions without touching the buttons.
void SpaceFooterViewController::toolItemsAction(const platform::ui::Button& button) {
    if (button.tag() == 1)
        getNextAction();
    else if (button.tag() == 0)
        groupSpaceList();
}

void SpaceFooterViewController::groupSpaceList() {
    const auto navigation = feedNavigation();
    if (!navigation) return;
    auto list = std::make_shared<GroupSpacesViewController>();
    if (platform::Device::isTablet()) {
        navigation->pushViewController(list, true);
        return;
    }
    // Off the tablet the list takes the place of the top screen instead of being pushed, so going
    // back leads to the screen before the feed.
    auto stack = navigation->viewControllers();
    if (!stack.empty()) stack.back() = list;
    navigation->setViewControllers(stack, false);
}

// --- The empty prompt

std::shared_ptr<platform::ui::View> SpaceFooterViewController::addEmptyPrompt() {
    // Returns the existing prompt if there is one, so its layout is computed once; autoresizing
    // follows later size changes of the view.
    if (promptView) return promptView;
    const auto bounds = view()->bounds();
    auto prompt = std::make_shared<View>(Rect(0, 20, bounds.width(), bounds.height()));
    prompt->setBackgroundColor(Color::clear());
    prompt->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const Color grey = Color::white(123.0 / 255);
    auto title = promptLabel({30, 59, bounds.width() - 60, 20}, "你未创建/加入群空间", 16, Color::black());
    prompt->addSubview(title);
    // The title ends at 79, so the first line's tick is at 99 and the second one's at 129: the
    // text starts 2 higher than its tick, is 20 high and is followed by a gap of 12.
    double y = title->frame().maxY() + 20;
    for (const char* line : {"与您的家人、好友共享照片", "与您的团队共享文件"}) {
        auto tick = std::make_shared<platform::ui::ImageView>(Rect(30, y, 16, 16));
        tick->setImage(platform::Image::named("Tick.png"));
        prompt->addSubview(tick);
        // The 88 is made up of 30 on the left, 16 for the tick, 12 between tick and text, and 30
        // on the right. Raising the text by 2 centres its 20 points on the 16 of the tick.
        auto text = promptLabel({tick->frame().maxX() + 12, y - 2, bounds.width() - 88, 20}, line, 16, grey);
        prompt->addSubview(text);
        y = text->frame().maxY() + 12;
    }
    // Takes back the gap of 12 that the loop added after the last line and leaves 50 instead: 159
    // - 12 + 50 puts the button at 197.
    auto create = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                          Rect(30, y - 12 + 50, bounds.width() - 60, 50));
    create->setTitle("立即创建群空间");
    create->setTitleColor(Color::white());
    create->setTitleColor(Color::white(0.5), platform::ui::ControlState::Highlighted);
    create->titleLabel()->setFont(platform::Font::system(20));
    create->setBackgroundColor(Color::rgb(40, 120, 187));
    const std::weak_ptr<SpaceFooterViewController> weak =
        std::static_pointer_cast<SpaceFooterViewController>(shared_from_this());
    create->addTarget(create, "createGroupSpace", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->createGroupSpace();
    });
    prompt->addSubview(create);
    return prompt;
}

void SpaceFooterViewController::createGroupSpace() {
    if (const auto navigation = feedNavigation())
        navigation->pushViewController(std::make_shared<CreateGroupSpaceViewController>(), true);
}

// --- The one-group feeds

void SingleSpaceFooterViewController::viewDidLoad() {
    // The base class sets the general feed title, which stays until the group's entry is found
    // below; calling it later would overwrite the group's name.
    callSuper(typeid(SpaceFooterViewController), "viewDidLoad", [&] { SpaceFooterViewController::viewDidLoad(); });
    // The title comes from the cached group list once it has been read.
    const std::weak_ptr<SingleSpaceFooterViewController> weak =
        std::static_pointer_cast<SingleSpaceFooterViewController>(shared_from_this());
    GroupSpaceListManager::instance().getGroupSpaceList([weak](platform::Value cached) {
        const auto self = weak.lock();
        if (!self) return;
        // Cleared before the search, so that a list without this group leaves no entry from
        // before. If several entries carry the id, the last one wins.
        self->spaceInfo_.reset();
        if (const auto* list = cached.asArray())
            for (const auto& value : *list)
                if (auto group = value.asObject<CARespGetNewGroupSpaceInfo>(); group && group->groupSpaceId == self->groupSpaceId)
                    self->spaceInfo_ = group;
        // Set even when the group was not found, which separates a finished read without a match
        // from one still under way.
        self->spaceListRead_ = true;
        if (self->spaceInfo_) self->setTitle(self->spaceInfo_->folderName.value_or(""));
    });
}

// Null until the cached list has been read, and afterwards too if the group is not in it.
std::shared_ptr<CARespGetNewGroupSpaceInfo> SingleSpaceFooterViewController::getSpaceInfo() const { return spaceInfo_; }

std::shared_ptr<CAResGroupSpaceFiles> SingleSpaceFooterViewController::getCacheInfo() {
    return GroupSpaceManager::getGroupSpaceInfo(GroupSpaceManager::kOneGroup, groupSpaceId);
}

// A single group needs no group list first, so this goes straight to the first page; the empty
// preArray makes the answer replace any cached rows.
void SingleSpaceFooterViewController::getSpaceMethod() {
    preArray.clear();
    getGroupInfo("", 0, kPageSize);
}

void SingleSpaceFooterViewController::getGroupInfo(const std::string& timeStamp, std::int64_t opType,
                                                   std::int64_t pageSize) {
    // Set before the network check because noRequestSent returns early without it, and the header
    // would then not be released. It also marks the first load as running, which the base class
    // does not do.
    reloading = true;
    if (CmnFunc::checkCanUseNetwork()) {
        GroupSpaceManager::instance().getSingleGroupSpaceDynimacTimeStamp(groupSpaceId, timeStamp, opType, pageSize);
        return;
    }
    const auto navigation = feedNavigation();
    platform::ui::ToastOverlay::makeToast(navigation ? navigation->view() : view(), "网络连接失败", 2, "bottom");
    // No request is under way, so a later pull may try again.
    noRequestSent();
}

std::shared_ptr<platform::ui::BarButtonItem> SingleSpaceFooterViewController::createDoubleRightItem() {
    return std::make_shared<platform::ui::BarButtonItem>(getBarItem("allList.png", "spaceSetting.png"));
}

// Replaces the top screen with the group's folder on every device, unlike the base class, which
// pushes its list on tablets. The folder id comes from the entry read in viewDidLoad, so a tap
// before that read has finished does nothing.
void SingleSpaceFooterViewController::groupSpaceList() {
    const auto navigation = feedNavigation();
    // Without the group's entry there is no folder to open.
    if (!navigation || !spaceInfo_) return;
    auto files = std::make_shared<GroupSpaceFileManager>(spaceInfo_->folderId, 0, groupSpaceId);
    auto stack = navigation->viewControllers();
    if (!stack.empty()) stack.back() = files;
    navigation->setViewControllers(stack, false);
}

void SingleSpaceFooterViewController::getNextAction() {
    const auto navigation = feedNavigation();
    if (!navigation) return;
    auto settings = std::make_shared<NewSetGroupSpaceViewController>();
    settings->setGroupSpaceId(groupSpaceId);
    navigation->pushViewController(settings, false);
}

// Leaves out the closing 到 for every record, whatever its dynamic type.
std::string SingleSpaceFooterViewController::getTitleName(const CAResGroupSpaceRecode& record) {
    return getOpType(record.dynamicType) + "了" + std::to_string(record.amount) + "个" +
           GroupSpaceUtil::getFileTypes(record.mediaType);
}

// Exactly one picture gets the large single-image cell. A picture record with no files falls
// through to the grid cell, and heightForItem below makes the same distinctions.
std::optional<std::string> SingleSpaceFooterViewController_iPad::getCellIdentifierByItem(const GroupSpaceRecodePtr& item) {
    if (!item) return std::nullopt;
    if (isDocumentRow(*item)) return std::string("GroupSpaceFilesCell_iPad");
    return std::string(fileCountOf(*item) == 1 ? "SingleImageGroupSpaceCell_iPad" : "GroupSpaceImageCell_iPad");
}

double SingleSpaceFooterViewController_iPad::heightForItem(const GroupSpaceRecodePtr& item) {
    if (!item) return gettitleArrayHeight();
    const auto files = fileCountOf(*item);
    if (isDocumentRow(*item)) return 82 * static_cast<double>(files) + 75;
    if (files == 1) return 325;
    // Adding 3 before the integer division rounds up to full lines of four: 4 files give 1 line
    // and a height of 132, 5 give 2 lines and 189. Nine would need 3 lines but are held at 2, and
    // no files give 0 lines and 75.
    const double k = std::min<double>(2, static_cast<double>((files + 3) / 4));
    return 75 + 57 * k;
}
