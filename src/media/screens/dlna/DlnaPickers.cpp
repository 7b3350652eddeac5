// The renderer pickers: the floating "选择云播设备", the full-screen "云播" list and the panel over the
// movie players.
#include <algorithm>
#include <limits>

#include "CloudAPI/Classes/CARespFile.h"
#include "DlnaScreens.h"
#include "UI/CommonUI/BaseListController/ButtonViewCell.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/net/http.h"
#include "platform/net/http_get.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::TableView;
using platform::ui::View;

namespace {

using Renderer = std::shared_ptr<DLNAServiceObject>;

// Renderers are matched by uuid and not by pointer, so one that is announced again through a new
// object still counts as listed. Both the argument and the list's entries are dereferenced, so
// none may be null.
bool listed(const std::vector<Renderer>& list, const Renderer& renderer) {
    return std::any_of(list.begin(), list.end(), [&](const Renderer& r) { return r->uuid == renderer->uuid; });
}

// Gives the screen as an owning pointer of its own type. The screen must already be held by a
// shared_ptr, so this can't be called from a constructor or a destructor; the result is null if
// the screen is not a T.
template <class T>
std::shared_ptr<T> selfOf(platform::ui::ViewController& screen) {
    return std::dynamic_pointer_cast<T>(screen.shared_from_this());
}

// Makes the screen both data source and delegate of the table. The aliasing constructor shares the
// screen's ownership count while pointing at the interface part, so a weak reference taken from it
// expires together with the screen.
template <class T>
void becomeTableOwner(const std::shared_ptr<TableView>& table, const std::shared_ptr<T>& self) {
    table->setDataSource(std::shared_ptr<platform::ui::TableViewDataSource>(self, self.get()));
    table->setDelegate(std::shared_ptr<platform::ui::TableViewDelegate>(self, self.get()));
}

// Row cell for the floating picker and the panel: a reused one if the table has it, else a new one
// from the nib. The backgrounds are cleared on both paths so that what lies behind the table shows
// through.
std::shared_ptr<AsyImgTextCell> imageTextCell(TableView& table) {
    auto cell = std::dynamic_pointer_cast<AsyImgTextCell>(table.dequeueReusableCell(AsyImgTextCell::kNibName));
    if (!cell) cell = Nib::instantiate<AsyImgTextCell>(AsyImgTextCell::kNibName);
    cell->setBackgroundColor(Color::clear());
    cell->contentView()->setBackgroundColor(Color::clear());
    return cell;
}

}  // namespace

// Puts a renderer's icon into the view. Returns the running request for the caller to keep, or
// null when there is no view or no URL and so nothing was started.
std::shared_ptr<platform::http::AsyncGet> DlnaIconLoader::load(const std::shared_ptr<RemoteImageView>& view,
                                                               const std::string& url) {
    if (!view) return nullptr;
    // The stock picture goes in first. It replaces the icon a reused cell still shows from another
    // renderer, and it is what stays if the URL is empty or the download fails.
    view->setImage(platform::Image::named("dlna_TV"));
    if (url.empty()) return nullptr;
    platform::http::Request request;
    request.url = url;
    request.maxBodyBytes = kMaxIconBytes;
    // The URL is the one the renderer gave. With redirects off, an answer such as 302 ends the
    // load, fails the test for status 200 below and leaves the stock picture in place.
    request.followRedirects = false;
    request.timeoutSeconds = 10;
    // Both callbacks share this buffer: onData appends each chunk and onFinish reads the whole.
    // The captures keep it alive after this function has returned.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    // Weak, so a download still under way doesn't keep the image view of a closed picker alive;
    // onFinish then finds no target and drops the bytes.
    const std::weak_ptr<RemoteImageView> weak = view;
    platform::http::AsyncGet::Callbacks callbacks;
    callbacks.onData = [bytes](std::span<const std::uint8_t> chunk) { bytes->insert(bytes->end(), chunk.begin(), chunk.end()); };
    callbacks.onFinish = [weak, bytes](const platform::http::Response& response) {
        const auto target = weak.lock();
        if (target && response.status == 200 && !bytes->empty()) target->loadImageFromData(*bytes);
    };
    return platform::http::AsyncGet::start(std::move(request), std::move(callbacks));
}

// Packs what a pick hands to the picker's delegate: the files, the index of the current one, the
// media controller and, if given, the renderer. DLNADEVICE is left out when device is null, as in
// the floating picker, so a receiver must test for that key.
platform::Dictionary dlnaSelection(const HandOffFiles& files, std::int64_t curIndex,
                                   const std::shared_ptr<DLNAMediaController>& mediaCtr, const Renderer& device) {
    platform::Dictionary selection{{"DLNADATASOURCE", platform::Array(files.begin(), files.end())},
                                   {"DLNACURINDEX", curIndex},
                                   {"DLNAMEDIACTR", platform::Value(mediaCtr)}};
    if (device) selection.set("DLNADEVICE", platform::Value(device));
    return selection;
}

// ---------------------------------------------------------------------------------------------
// The floating picker.

DlnaDeviceViewController::DlnaDeviceViewController() : platform::ui::ViewController("DlnaDeviceViewController") {}

DlnaDeviceViewController::~DlnaDeviceViewController() {
    // A search window may still be open when the picker goes. Its callback holds the picker weakly
    // and would do nothing, but the timer need not stay in the run loop.
    if (searchTimer_) searchTimer_->invalidate();
    delegate.reset();
    deviceArray.clear();
    if (dlnaMediaCtr && dlnaMediaCtr->delegate.lock().get() == static_cast<DLNAMediaControllerDelegate*>(this))
        dlnaMediaCtr->delegate.reset();
}

// Stores what the later pick passes on. Nothing is shown from it, so it has to be called before
// the user selects a row, not necessarily before the view loads.
void DlnaDeviceViewController::initDlnaDataSource(HandOffFiles files, std::int64_t index) {
    dataSource = std::move(files);
    curIndex = index;
}

// The order matters: the spinner must exist before refresh(), which sets its state, and the known
// renderers are fetched before it too, so a list that already has entries stops the spinner at
// once instead of showing an empty search.
void DlnaDeviceViewController::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    const auto self = selfOf<DlnaDeviceViewController>(*this);
    // Takes the width from the view and asks for 250 points of height, the same height the nib
    // below is laid out for.
    setPreferredContentSize({view()->bounds().size.width, 250});
    if (const auto navigation = navigationController())
        navigation->navigationBar()->setBackgroundImage(platform::Image::named("topbar_320X64.png"),
                                                        platform::ui::BarPosition::TopAttached,
                                                        platform::ui::BarMetrics::Default);
    setTitle("选择云播设备");
    addSpinner();

    dlnaMediaCtr = DLNAMediaController::create();
    dlnaMediaCtr->delegate = std::shared_ptr<DLNAMediaControllerDelegate>(self, self.get());
    deviceArray = dlnaMediaCtr->getMediaRenderList();
    refresh();
    if (tableView) {
        tableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
        becomeTableOwner(tableView, self);
        tableView->reloadData();
    }
}

void DlnaDeviceViewController::addSpinner() {
    progressInd = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    // Centres a square of 20 points: in a view of 320 by 250 it lies at x = (320 - 20) / 2 = 150
    // and y = (250 - 20) / 2 = 115. The four flexible margins keep it in the middle when the view
    // is resized.
    progressInd->setFrame({(view()->bounds().size.width - 20) / 2, (view()->bounds().size.height - 20) / 2, 20, 20});
    progressInd->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                     View::FlexibleBottomMargin);
    view()->addSubview(progressInd);
    progressInd->startAnimating();
}

void DlnaDeviceViewController::viewWillAppear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewWillAppear", [&](bool a) { platform::ui::ViewController::viewWillAppear(a); }, animated);
    // Shown again after a pick (a phone's remote closed back to it): it follows the casting object
    // again, lists the renderers known now (one lost meanwhile is gone) and searches anew.
    const auto self = selfOf<DlnaDeviceViewController>(*this);
    // On the first appearance viewDidLoad has just made this picker the controller's delegate, so
    // there is nothing to do. A pick clears that delegate, and this is how the return from a pick
    // is recognised.
    if (!dlnaMediaCtr || dlnaMediaCtr->delegate.lock().get() == static_cast<DLNAMediaControllerDelegate*>(this)) return;
    dlnaMediaCtr->delegate = std::shared_ptr<DLNAMediaControllerDelegate>(self, self.get());
    deviceArray = dlnaMediaCtr->getMediaRenderList();
    if (tableView) tableView->reloadData();
    // viewDidDisappear threw the spinner away, so it is built again before refresh() decides
    // whether it turns.
    if (!progressInd) addSpinner();
    refresh();
}

void DlnaDeviceViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewDidDisappear", [&](bool a) { platform::ui::ViewController::viewDidDisappear(a); }, animated);
    // The pointer is cleared along with the view, which is why the other methods test progressInd
    // before using it and why viewWillAppear can tell that a new one is needed.
    if (progressInd) {
        progressInd->stopAnimating();
        progressInd->removeFromSuperview();
        progressInd.reset();
    }
}

// Starts a search. Called on load, on return after a pick and by the 刷新 button; renderers already
// in the list stay there.
void DlnaDeviceViewController::refresh() {
    if (!dlnaMediaCtr) return;
    dlnaMediaCtr->refreshRenderer();
    // A search window: the spinner turns while renderers may still answer, then the picker says
    // when none did.
    searching_ = true;
    // Without this, pressing 刷新 twice would leave the first timer running, and it would end the
    // second search window too early.
    if (searchTimer_) searchTimer_->invalidate();
    // The timer must not own the picker, or a closed picker would live on until the window ends.
    const std::weak_ptr<DlnaDeviceViewController> weak = selfOf<DlnaDeviceViewController>(*this);
    searchTimer_ = platform::RunLoop::main().postDelayed(kSearchSeconds, [weak] {
        if (const auto self = weak.lock()) {
            self->searching_ = false;
            self->updateSearchState();
        }
    });
    updateSearchState();
}

// Sets spinner and label from two facts, the list being empty and the window being open. Empty and
// open: the spinner turns and the label is hidden. Empty and closed: the label says nothing was
// found. With one renderer or more, both are off. Call it after either fact changes.
void DlnaDeviceViewController::updateSearchState() {
    const bool none = deviceArray.empty();
    if (progressInd) {
        if (none && searching_) progressInd->startAnimating();
        else progressInd->stopAnimating();
    }
    if (const auto label = searchResultLabel.lock()) label->setHidden(!none || searching_);
}

void DlnaDeviceViewController::mediaRenderAdded(const Renderer& renderer) {
    if (progressInd) progressInd->stopAnimating();
    // A renderer that answers again gets no second row; only the spinner and the label are brought
    // up to date.
    if (listed(deviceArray, renderer)) return updateSearchState();
    // The list grows before the table is told, because the table's row count comes from
    // deviceArray and must already include the new row. The third renderer makes the size 3 and
    // goes in at row 2.
    deviceArray.push_back(renderer);
    if (tableView)
        tableView->insertRows({IndexPath::forRow(static_cast<std::int64_t>(deviceArray.size()) - 1, 0)},
                              TableView::RowAnimation::Fade);
    updateSearchState();
}

void DlnaDeviceViewController::mediaRenderRemoved(const Renderer& renderer) {
    // The rows are collected before anything is erased, since deleteRows needs positions from the
    // old list. With A, B, C and B lost, row 1 is noted, the list becomes A, C, and then row 1 is
    // deleted. Every entry with the uuid goes, should there be more than one.
    std::vector<IndexPath> rows;
    for (std::size_t i = 0; i < deviceArray.size(); ++i)
        if (deviceArray[i]->uuid == renderer->uuid) rows.push_back(IndexPath::forRow(static_cast<std::int64_t>(i), 0));
    if (rows.empty()) return;
    std::erase_if(deviceArray, [&](const Renderer& r) { return r->uuid == renderer->uuid; });
    if (tableView) tableView->deleteRows(rows, TableView::RowAnimation::Fade);
    updateSearchState();
}

std::int64_t DlnaDeviceViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    return static_cast<std::int64_t>(deviceArray.size());
}

std::shared_ptr<platform::ui::TableViewCell> DlnaDeviceViewController::tableViewCellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
    auto cell = imageTextCell(table);
    // at() throws for a row outside the list, so the table's row count and deviceArray have to
    // agree whenever a cell is asked for.
    const auto& renderer = deviceArray.at(static_cast<std::size_t>(path.row));
    if (cell->describeText) {
        cell->describeText->setNumberOfLines(0);
        cell->describeText->setText(renderer->name);
    }
    // The request is kept with the picker. Null, meaning no image view or no icon URL, is not
    // stored.
    if (auto load = DlnaIconLoader::load(cell->asyImgView, renderer->iconUrl)) iconLoads_.push_back(std::move(load));
    return cell;
}

std::optional<double> DlnaDeviceViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return 65;
}

void DlnaDeviceViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= deviceArray.size()) return;
    // A copy of the pointer and not a reference into the list, so the renderer stays valid even if
    // a call below leads to the list being changed.
    const auto renderer = deviceArray[static_cast<std::size_t>(path.row)];
    // The picker lets go of the controller before handing it over, so it no longer hears of
    // renderers and the receiver can set its own delegate. viewWillAppear relies on this being
    // cleared to start over when the picker is shown again.
    dlnaMediaCtr->delegate.reset();
    dlnaMediaCtr->setCurrentMediaRender(renderer);
    // No device is passed, so the selection has no DLNADEVICE entry; the choice travels inside the
    // controller, set on the line before.
    if (const auto target = delegate.lock())
        target->DlnaDeviceSelectedRes(dlnaSelection(dataSource, curIndex, dlnaMediaCtr, nullptr));
    table.deselectRowAtIndexPath(path, false);
}

// Builds the picker's view in code under the nib's name. The heights add up to the root's 250: 40
// for the title, 166 for the list and 44 for the tool strip, with the list taking up any change in
// height.
CV_REGISTER_NIB("DlnaDeviceViewController", [](const std::shared_ptr<platform::Object>& owner) {
    const auto screen = std::dynamic_pointer_cast<DlnaDeviceViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 250));
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto tools = std::make_shared<View>(Rect(0, 206, 320, 44));
    tools->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    tools->setBackgroundColor(Color::rgb(245, 246, 248));
    auto refresh = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(110, 4, 100, 36));
    refresh->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    refresh->setTitle("刷新");
    refresh->setTitleColor(Color::rgb(59, 143, 229));
    tools->addSubview(refresh);
    // The panel shows no navigation bar: the title heads the list.
    auto title = std::make_shared<Label>(Rect(0, 0, 320, 40));
    title->setAutoresizingMask(View::FlexibleWidth);
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setFont(platform::Font::system(16));
    title->setText("选择云播设备");
    auto table = std::make_shared<TableView>(Rect(0, 40, 320, 166));
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setBackgroundColor(Color::clear());
    auto none = std::make_shared<Label>(Rect(20, 40, 280, 40));
    none->setAutoresizingMask(View::FlexibleWidth);
    none->setTextAlignment(platform::TextAlignment::Center);
    none->setFont(platform::Font::system(14));
    none->setTextColor(Color::rgb(120, 120, 120));
    none->setText("没有找到支持DLNA的电视");
    // Hidden from the start, as a search begins on load; updateSearchState shows it once a window
    // closes with an empty list. It is added after the table so that it lies over the list's top.
    none->setHidden(true);
    root->addSubview(title);
    root->addSubview(table);
    root->addSubview(none);
    root->addSubview(tools);
    // With an owner of another type, or none, the views are still returned but not connected to
    // anything.
    if (screen) {
        screen->setView(root);
        screen->tableView = table;
        screen->searchResultLabel = none;
        screen->tooleView = tools;
        // The screen owns the view and the view holds the button, so a strong capture in the
        // button's action would close a cycle and the screen would never be freed.
        const std::weak_ptr<DlnaDeviceViewController> weak = screen;
        refresh->addAction("refresh", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto s = weak.lock()) s->refresh();
        });
    }
    return Nib::Objects{root};
});

// ---------------------------------------------------------------------------------------------
// The full-screen list "云播".

void DlnaDeviceSearchListCell::setHideBtmLine(bool hide) {
    // The line is held weakly and belongs to the cell's content view; if it is gone the call does
    // nothing.
    if (const auto line = btmLine.lock()) line->setHidden(hide);
}

// The cell is built with the same name the list asks for when it reuses cells, so the two must
// change together. The bottom line starts at 49.5 and is 0.5 high, which ends it exactly on the
// cell's edge at 50.
CV_REGISTER_NIB(DlnaDeviceSearchListCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<DlnaDeviceSearchListCell>(platform::ui::TableViewCell::Style::Default,
                                                           DlnaDeviceSearchListCell::kNibName);
    cell->setFrame({0, 0, 320, 50});
    cell->contentView()->setFrame(cell->bounds());
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(20, 10, 30, 30));
    icon->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    icon->setImage(platform::Image::named("dlna_TV"));
    auto name = std::make_shared<Label>(Rect(62, 0, 240, 50));
    name->setAutoresizingMask(View::FlexibleWidth);
    name->setFont(platform::Font::system(15));
    name->setTextColor(Color::rgb(51, 51, 51));
    auto line = std::make_shared<View>(Rect(20, 49.5, 300, 0.5));
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    line->setBackgroundColor(Color::rgb(220, 220, 224));
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{icon, name, line}) cell->contentView()->addSubview(v);
    cell->deviceNameLabel = name;
    cell->btmLine = line;
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("DlnaDeviceSearchListViewController", [](const std::shared_ptr<platform::Object>& owner) {
    const auto screen = std::dynamic_pointer_cast<DlnaDeviceSearchListViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(242, 243, 245));
    auto table = std::make_shared<TableView>(root->bounds());
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setBackgroundColor(Color::clear());
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    root->addSubview(table);
    if (screen) {
        screen->setView(root);
        // The screen refers to the table weakly, the root view being its owner, so every use in
        // this screen locks it first.
        screen->tableView = table;
    }
    return Nib::Objects{root};
});

// Makes the screen and fills in its data in one step; despite the name it is a factory and works
// on no existing object. The delegate is held weakly, so the caller has to keep it alive to hear
// of the pick.
std::shared_ptr<DlnaDeviceSearchListViewController> DlnaDeviceSearchListViewController::initDlnaDataSource(
    HandOffFiles files, std::int64_t index, std::weak_ptr<DlnaDevicesSearchProtocal> delegate) {
    auto screen = std::make_shared<DlnaDeviceSearchListViewController>();
    screen->dataSource = std::move(files);
    screen->curIndex = index;
    screen->delegate = std::move(delegate);
    return screen;
}

DlnaDeviceSearchListViewController::DlnaDeviceSearchListViewController()
    : CloudBaseController("DlnaDeviceSearchListViewController") {}

DlnaDeviceSearchListViewController::~DlnaDeviceSearchListViewController() {
    if (searchTimer_) searchTimer_->invalidate();
    // Uses the field and not mediaCtr(): that would create a controller if there were none, and
    // would call shared_from_this, which is no longer possible in a destructor.
    if (dlnaMediaCtr) {
        dlnaMediaCtr->stopIfCasting();
        dlnaMediaCtr->delegate.reset();
        dlnaMediaCtr.reset();
    }
}

// Creates the controller on first use and makes this screen its delegate at that moment only.
// Later calls return the same one and leave its delegate as it is. It needs the screen to be owned
// by a shared_ptr already.
std::shared_ptr<DLNAMediaController> DlnaDeviceSearchListViewController::mediaCtr() {
    if (!dlnaMediaCtr) {
        dlnaMediaCtr = DLNAMediaController::create();
        const auto self = selfOf<DlnaDeviceSearchListViewController>(*this);
        dlnaMediaCtr->delegate = std::shared_ptr<DLNAMediaControllerDelegate>(self, self.get());
    }
    return dlnaMediaCtr;
}

void DlnaDeviceSearchListViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    setTitle("云播");
    createLeftItems();
    if (const auto table = tableView.lock()) becomeTableOwner(table, selfOf<DlnaDeviceSearchListViewController>(*this));
    // The first use of mediaCtr() in the normal course, so the controller is created here. The
    // renderers it already knows are listed before the search adds more.
    deviceListArray = mediaCtr()->getMediaRenderList();
    if (const auto table = tableView.lock()) table->reloadData();
    searchMediaRenderers();
}

std::shared_ptr<View> DlnaDeviceSearchListViewController::createLeftButtonItem() {
    auto container = std::make_shared<View>(Rect(0, 0, 50, 44));
    container->setTag(std::numeric_limits<std::int64_t>::max());
    auto back = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 44));
    back->setImage(platform::Image::named("clickd"), platform::ui::ControlState::Normal);
    back->setImage(platform::Image::named("clickh"), platform::ui::ControlState::Highlighted);
    back->setImageEdgeInsets({0, -15, 0, 0});
    back->setAccessibilityLabel("返回");
    const std::weak_ptr<DlnaDeviceSearchListViewController> weak = selfOf<DlnaDeviceSearchListViewController>(*this);
    back->addAction("popBack", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        // The strong pointer lives as long as the call, so the screen survives popBack() even if
        // the navigation stack was its last owner.
        if (const auto s = weak.lock()) s->popBack();
    });
    container->addSubview(back);
    return container;
}

void DlnaDeviceSearchListViewController::createLeftItems() {
    navigationItem()->setLeftBarButtonItems(
        {platform::ui::BarButtonItem::fixedSpace(-16), std::make_shared<platform::ui::BarButtonItem>(createLeftButtonItem())});
}

// Opens a search window: the empty tip goes, the waiting notice comes, and the timer closes the
// window after kSearchSeconds. Rows already listed stay, so the timer's test for an empty list
// also counts renderers found earlier.
void DlnaDeviceSearchListViewController::searchMediaRenderers() {
    searching = true;
    hideNoDeviceView();
    showWaitProgress("正在搜索局域网内\n支持DLNA的电视...");
    mediaCtr()->refreshRenderer();
    // An earlier window's timer would otherwise close this one too soon.
    if (searchTimer_) searchTimer_->invalidate();
    const std::weak_ptr<DlnaDeviceSearchListViewController> weak = selfOf<DlnaDeviceSearchListViewController>(*this);
    searchTimer_ = platform::RunLoop::main().postDelayed(kSearchSeconds, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        // Tip and toast appear only if the list is empty when the time is up. If renderers were
        // found, the window just closes, the waiting notice having gone with the first of them.
        if (self->deviceListArray.empty()) {
            self->showNoDeviceView();
            self->showFailToast("没有搜索到支持DLNA的设备");
        }
        self->stopSearchMediaRenderers();
    });
}

void DlnaDeviceSearchListViewController::stopSearchMediaRenderers() {
    searching = false;
    hideWaitProgress();
}

void DlnaDeviceSearchListViewController::showNoDeviceView() {
    // The tip is built the first time it is needed and afterwards only shown or hidden. It is
    // centred by its own size: 200 points wide in a view of 320 would give x = (320 - 200) / 2 =
    // 60.
    if (!emptyTipView) {
        emptyTipView = EmptyTipView::initWithTipStr("没有搜索到支持DLNA的设备");
        if (!emptyTipView) return;
        const auto bounds = view()->bounds();
        auto frame = emptyTipView->frame();
        frame.origin = {(bounds.size.width - frame.size.width) / 2, (bounds.size.height - frame.size.height) / 2};
        emptyTipView->setFrame(frame);
        emptyTipView->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin |
                                          View::FlexibleTopMargin | View::FlexibleBottomMargin);
        emptyTipView->setHidden(true);
        view()->addSubview(emptyTipView);
    }
    emptyTipView->setHidden(false);
}

void DlnaDeviceSearchListViewController::hideNoDeviceView() {
    if (emptyTipView) emptyTipView->setHidden(true);
}

// Leaving by the back button also stops playback on the renderer. Members are still used after the
// pop, so whoever calls this must hold a strong reference to the screen.
void DlnaDeviceSearchListViewController::popBack() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
    stopSearchMediaRenderers();
    if (dlnaMediaCtr) dlnaMediaCtr->stop();
}

void DlnaDeviceSearchListViewController::mediaRenderAdded(const Renderer& renderer) {
    // The header's height depends on the list, 0 when empty and 23 otherwise, so the step from
    // none to one needs a full reload. From the second renderer on, inserting the one row is
    // enough.
    if (!listed(deviceListArray, renderer)) {
        deviceListArray.push_back(renderer);
        if (const auto table = tableView.lock()) {
            // The header appears with the first renderer.
            if (deviceListArray.size() == 1) table->reloadData();
            else table->insertRows({IndexPath::forRow(static_cast<std::int64_t>(deviceListArray.size()) - 1, 0)},
                                   TableView::RowAnimation::Fade);
        }
    }
    // Done for a renderer already listed as well: any answer ends the waiting notice, though
    // searching stays true until the timer fires.
    hideWaitProgress();
    if (!deviceListArray.empty()) hideNoDeviceView();
}

void DlnaDeviceSearchListViewController::mediaRenderRemoved(const Renderer& renderer) {
    const auto it = std::find_if(deviceListArray.begin(), deviceListArray.end(),
                                 [&](const Renderer& r) { return r->uuid == renderer->uuid; });
    if (it == deviceListArray.end()) return;
    // Worked out before erase(), which makes the iterator invalid. The table is then told the
    // position the row had.
    const auto row = static_cast<std::int64_t>(it - deviceListArray.begin());
    deviceListArray.erase(it);
    if (const auto table = tableView.lock()) {
        // Losing the last renderer takes the header away too, so the table is reloaded, the
        // counterpart of the first one's arrival; the empty tip follows below.
        if (deviceListArray.empty()) table->reloadData();
        else table->deleteRows({IndexPath::forRow(row, 0)}, TableView::RowAnimation::Fade);
    }
    if (deviceListArray.empty()) showNoDeviceView();
}

std::int64_t DlnaDeviceSearchListViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    return static_cast<std::int64_t>(deviceListArray.size());
}

std::optional<double> DlnaDeviceSearchListViewController::tableViewHeightForHeaderInSection(TableView&, std::int64_t) {
    // Zero hides the line 已搜索到: while there is nothing under it. Both handlers for added and
    // removed renderers count on this when they choose a reload.
    return deviceListArray.empty() ? 0.0 : 23.0;
}

std::shared_ptr<View> DlnaDeviceSearchListViewController::tableViewViewForHeaderInSection(TableView& table, std::int64_t) {
    const double width = table.bounds().size.width;
    auto header = std::make_shared<View>(Rect(0, 0, width, 23));
    header->setBackgroundColor(Color::clear());
    // Inset by 20 points on either side, in line with the cells' icons: a table 320 wide gives a
    // label of 280.
    auto label = std::make_shared<Label>(Rect(20, 0, width - 40, 23));
    label->setText("已搜索到:");
    label->setFont(platform::Font::system(10));
    label->setTextColor(Color{0.6, 0.6, 0.6, 1});
    header->addSubview(label);
    return header;
}

std::shared_ptr<platform::ui::TableViewCell> DlnaDeviceSearchListViewController::tableViewCellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<DlnaDeviceSearchListCell>(table.dequeueReusableCell(DlnaDeviceSearchListCell::kNibName));
    if (!cell) cell = Nib::instantiate<DlnaDeviceSearchListCell>(DlnaDeviceSearchListCell::kNibName);
    if (const auto label = cell->deviceNameLabel.lock()) label->setText(deviceListArray.at(static_cast<std::size_t>(path.row))->name);
    // The last row has no line under it: with three renderers, row 2 gives 2 + 1 == 3 and hides
    // it. The value is set both ways because a reused cell may come from another position.
    cell->setHideBtmLine(static_cast<std::size_t>(path.row) + 1 == deviceListArray.size());
    return cell;
}

void DlnaDeviceSearchListViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= deviceListArray.size()) return;
    const auto renderer = deviceListArray[static_cast<std::size_t>(path.row)];
    // Unlike the other two pickers, this screen stays the controller's delegate after a pick, so
    // its list goes on following the renderers.
    mediaCtr()->setCurrentMediaRender(renderer);
    // The receiver's method is optional, so it is asked for first. The renderer is passed along
    // here, and the selection therefore has a DLNADEVICE entry.
    if (const auto target = delegate.lock(); target && target->implementsDlnaDeviceSelectedRes())
        target->DlnaDeviceSelectedRes(dlnaSelection(dataSource, curIndex, dlnaMediaCtr, renderer));
}

// ---------------------------------------------------------------------------------------------
// The panel over the movie players.

CV_REGISTER_NIB("DlnaDeviceListViewController", [](const std::shared_ptr<platform::Object>& owner) {
    // The dark mask fills the root and the panel of 240 points lies over it, leaving 80 points of
    // mask visible at a width of 320. The order in which they are added to the root keeps the
    // panel on top.
    const auto screen = std::dynamic_pointer_cast<DlnaDeviceListViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color{0, 0, 0, 0.3});
    root->addSubview(mask);
    auto panel = std::make_shared<View>(Rect(0, 0, 240, 568));
    panel->setAutoresizingMask(View::FlexibleHeight);
    panel->setBackgroundColor(Color{0, 0, 0, 0.85});
    auto back = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 20, 44, 44));
    back->setImage(platform::Image::named("clickd"), platform::ui::ControlState::Normal);
    back->setAccessibilityLabel("关闭");
    auto title = std::make_shared<Label>(Rect(44, 20, 150, 44));
    title->setText("选择云播设备");
    title->setTextColor(Color::white());
    title->setFont(platform::Font::system(15));
    auto refresh = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(186, 20, 50, 44));
    refresh->setTitle("刷新");
    refresh->setTitleColor(Color::rgb(80, 160, 240));
    auto loading = std::make_shared<Label>(Rect(16, 64, 208, 24));
    loading->setText("正在搜索...");
    loading->setTextColor(Color{0.8, 0.8, 0.8, 1});
    loading->setFont(platform::Font::system(12));
    // Takes the same frame as the loading label. updateResultLabel shows one and hides the other,
    // so they don't overlap on screen once it has run.
    auto result = std::make_shared<Label>(Rect(16, 64, 208, 24));
    result->setTextColor(Color{0.8, 0.8, 0.8, 1});
    result->setFont(platform::Font::system(12));
    auto table = std::make_shared<TableView>(Rect(0, 92, 240, 476));
    table->setAutoresizingMask(View::FlexibleHeight);
    table->setBackgroundColor(Color::clear());
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{back, title, refresh, loading, result, table})
        panel->addSubview(v);
    root->addSubview(panel);
    if (screen) {
        screen->setView(root);
        // Mask and panel are handed to the base class, whose dismissWithAnimate the panel's own
        // closing goes through.
        screen->setMaskView(mask);
        screen->setInfoView(panel);
        screen->tableView = table;
        screen->searchResultLabel = result;
        screen->searchLoadingLabel = loading;
        screen->backButton = back;
        const std::weak_ptr<DlnaDeviceListViewController> weak = screen;
        back->addAction("closeAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto s = weak.lock()) s->closeAction();
        });
        refresh->addAction("refresh", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto s = weak.lock()) s->refresh();
        });
    }
    return Nib::Objects{root};
});

DlnaDeviceListViewController::DlnaDeviceListViewController() : MaskLayerInfoViewController("DlnaDeviceListViewController") {}

DlnaDeviceListViewController::~DlnaDeviceListViewController() {
    if (searchTimer_) searchTimer_->invalidate();
    delegate.reset();
    deviceArray.clear();
    if (dlnaMediaCtr) {
        dlnaMediaCtr->stopIfCasting();
        if (dynamic_cast<DlnaDeviceListViewController*>(dlnaMediaCtr->delegate.lock().get()) != nullptr)
            dlnaMediaCtr->delegate.reset();
        dlnaMediaCtr.reset();
    }
}

void DlnaDeviceListViewController::initDlnaDataSource(HandOffFiles files, std::int64_t index) {
    dataSource = std::move(files);
    curIndex = index;
}

void DlnaDeviceListViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    const auto self = selfOf<DlnaDeviceListViewController>(*this);
    // The controller has to exist before searchMediaRenderers() at the end, which uses it without
    // a test.
    dlnaMediaCtr = DLNAMediaController::create();
    dlnaMediaCtr->delegate = std::shared_ptr<DLNAMediaControllerDelegate>(self, self.get());
    deviceArray = dlnaMediaCtr->getMediaRenderList();
    if (const auto table = tableView.lock()) {
        becomeTableOwner(table, self);
        table->reloadData();
    }
    searchMediaRenderers();
}

// Sets the flag before updating the labels, which are chosen from it. As with the other pickers, a
// running timer is replaced so that it can't cut the new window short.
void DlnaDeviceListViewController::searchMediaRenderers() {
    isSearching = true;
    dlnaMediaCtr->refreshRenderer();
    updateResultLabel();
    if (searchTimer_) searchTimer_->invalidate();
    const std::weak_ptr<DlnaDeviceListViewController> weak = selfOf<DlnaDeviceListViewController>(*this);
    searchTimer_ = platform::RunLoop::main().postDelayed(kSearchSeconds, [weak] {
        if (const auto self = weak.lock()) self->stopSearchMediaRenderers();
    });
}

void DlnaDeviceListViewController::stopSearchMediaRenderers() {
    isSearching = false;
    updateResultLabel();
}

// Shows the loading label during a search and the result label after it. The result's text is set
// even while hidden, so it already fits the list when the window closes.
void DlnaDeviceListViewController::updateResultLabel() {
    if (const auto loading = searchLoadingLabel.lock()) loading->setHidden(!isSearching);
    if (const auto result = searchResultLabel.lock()) {
        result->setHidden(isSearching);
        result->setText(deviceArray.empty() ? "没有找到支持DLNA的电视" : "已检测到:");
    }
}

// Closes the panel and tells the delegate, but only for a close without a pick; after a pick the
// delegate has had the selection and needs no second message. The flag is cleared at the end, so
// it counts for one closing only.
void DlnaDeviceListViewController::dismissWithAnimate(bool animate) {
    MaskLayerInfoViewController::dismissWithAnimate(animate);
    if (!dismissBySelectDevice)
        if (const auto target = delegate.lock(); target && target->implementsDlnaDeviceDidClickClose())
            target->DlnaDeviceDidClickClose();
    dismissBySelectDevice = false;
}

void DlnaDeviceListViewController::closeAction() { dismissWithAnimate(true); }

void DlnaDeviceListViewController::refresh() {
    if (dlnaMediaCtr) dlnaMediaCtr->refreshRenderer();
}

void DlnaDeviceListViewController::mediaRenderAdded(const Renderer& renderer) {
    if (!listed(deviceArray, renderer)) {
        deviceArray.push_back(renderer);
        if (const auto table = tableView.lock())
            table->insertRows({IndexPath::forRow(static_cast<std::int64_t>(deviceArray.size()) - 1, 0)},
                              TableView::RowAnimation::Fade);
    }
    // Outside the if, as the text changes with the first renderer. While a search runs it has no
    // visible effect, the result label being hidden.
    updateResultLabel();
}

void DlnaDeviceListViewController::mediaRenderRemoved(const Renderer& renderer) {
    const auto it = std::find_if(deviceArray.begin(), deviceArray.end(),
                                 [&](const Renderer& r) { return r->uuid == renderer->uuid; });
    if (it != deviceArray.end()) {
        // The position is taken while the iterator is still valid, and the list is shortened
        // before the table is told, so that its row count matches.
        const auto row = static_cast<std::int64_t>(it - deviceArray.begin());
        deviceArray.erase(it);
        if (const auto table = tableView.lock()) table->deleteRows({IndexPath::forRow(row, 0)}, TableView::RowAnimation::Fade);
    }
    updateResultLabel();
}

std::int64_t DlnaDeviceListViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    // A reload asks for the row count, so the labels are also brought in line with the list
    // whenever the table is reloaded.
    updateResultLabel();
    return static_cast<std::int64_t>(deviceArray.size());
}

std::optional<double> DlnaDeviceListViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    // Must match the cell frames set below, which are laid out for rows of 30 points.
    return 30;
}

std::shared_ptr<platform::ui::TableViewCell> DlnaDeviceListViewController::tableViewCellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
    auto cell = imageTextCell(table);
    const auto& renderer = deviceArray.at(static_cast<std::size_t>(path.row));
    // Rows of 30 points: a small icon and one line.
    cell->setFrame({0, 0, table.bounds().size.width, 30});
    cell->contentView()->setFrame(cell->bounds());
    // The icon is centred in the row: 4 + 22 + 4 = 30. The text starts at 40 and is 48 narrower
    // than the table, so at a width of 240 it is 192 wide and ends 8 points before the edge.
    if (cell->asyImgView) cell->asyImgView->setFrame({10, 4, 22, 22});
    if (cell->describeText) {
        cell->describeText->setFrame({40, 0, table.bounds().size.width - 48, 30});
        cell->describeText->setText(renderer->name);
        cell->describeText->setTextColor(Color::white());
    }
    if (auto load = DlnaIconLoader::load(cell->asyImgView, renderer->iconUrl)) iconLoads_.push_back(std::move(load));
    return cell;
}

void DlnaDeviceListViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= deviceArray.size()) return;
    const auto renderer = deviceArray[static_cast<std::size_t>(path.row)];
    // Cleared before the hand-over, so the receiver can set its own delegate and the panel no
    // longer reacts to renderers while it closes.
    dlnaMediaCtr->delegate.reset();
    dlnaMediaCtr->setCurrentMediaRender(renderer);
    if (const auto target = delegate.lock(); target && target->implementsDlnaDeviceSelectedRes())
        target->DlnaDeviceSelectedRes(dlnaSelection(dataSource, curIndex, dlnaMediaCtr, renderer));
    // Must be set before the dismissal, which reads it; the other way round, a pick would also be
    // reported to the delegate as a close.
    dismissBySelectDevice = true;
    dismissWithAnimate(true);
}
