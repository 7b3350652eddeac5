/*
 * Shows sections of rows in a scroll view while holding cells only for the rows near the visible
 * bounds. rebuild asks the data source and delegate for counts, titles and heights and turns them
 * into content offsets; tile then compares these with the bounds and fetches, places or pools
 * cells, headers and footers. Setters that change measurements clear loaded_, so the next layout
 * or geometry query reloads. Batch changes gather in one pending update, which apply checks and
 * uses to move cells and selection to their new paths. Selection is kept by index path apart from
 * the cells, so it outlasts a cell that scrolls away.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/table_cell_width.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(TableView, "UITableView", "UIScrollView");
CV_REGISTER_CLASS(TableViewHeaderFooterView, "UITableViewHeaderFooterView", "UIView");

namespace {

// The reuse identifier of the header and footer views the table makes for titles.
const char* const kTitleViewIdentifier = "\x01title";

// A view waiting in the pool for the identifier (after its prepareForReuse), else a new one from
// the factory registered for it, else null.
template <class T, class Factories>
std::shared_ptr<T> takeReusable(std::map<std::string, std::vector<std::shared_ptr<T>>>& pools, const Factories& factories,
                                const std::string& reuseIdentifier) {
    // The view put in last comes out first. prepareForReuse runs as a view leaves the pool, not as
    // it enters, and a view fresh from a factory does not get that call here.
    auto& pool = pools[reuseIdentifier];
    if (!pool.empty()) {
        auto view = std::move(pool.back());
        pool.pop_back();
        view->prepareForReuse();
        return view;
    }
    const auto factory = factories.find(reuseIdentifier);
    return factory == factories.end() ? nullptr : factory->second(reuseIdentifier);
}

}  // namespace

// --- Header and footer views ---

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), contentView_(std::make_shared<View>()) {
    setBackgroundColor(Color::rgb(247, 247, 247));
    addSubview(contentView_);
}

TableViewHeaderFooterView::~TableViewHeaderFooterView() = default;

const std::shared_ptr<Label>& TableViewHeaderFooterView::textLabel() {
    // The label is made on first request, so a view that shows no text carries none. Adding it
    // asks for layout, because only layoutSubviews gives it a frame.
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(Font::boldSystem(14));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews() {
    contentView_->setFrame(bounds());
    // Leaves 15 points on each side: 320 points of width give a 290 point label, and a view
    // narrower than 30 points gives 0, not a negative width.
    if (textLabel_) textLabel_->setFrame({15, 0, std::max(0.0, bounds().width() - 30), bounds().height()});
}

// --- Model ---

struct TableView::Section {
    double top = 0;   // content y of the header
    double header = 0, footer = 0;
    // rowTops and rowHeights always have the same length once measured. The tops never decrease,
    // since heights below zero are raised to 0, and the binary searches in tile and
    // indexPathForRowAtPoint depend on that order.
    std::vector<double> rowTops;   // content y of each row
    std::vector<double> rowHeights;
    std::optional<std::string> headerTitle, footerTitle;

    double rowsTop() const { return top + header; }
    double bottom() const {
        // With top 100, a header of 22 and two rows of 44, the rows start at 122 and 166 and end
        // at 210, to which the footer is added. A section without rows is just its header and
        // footer.
        return (rowTops.empty() ? rowsTop() : rowTops.back() + rowHeights.back()) + footer;
    }
};

TableView::TableView(const Rect& frame, Style style)
    : ScrollView(frame), style_(style), sectionHeaderHeight_(style == Style::Plain ? 22 : 18),
      sectionFooterHeight_(style == Style::Plain ? 22 : 18) {
    setBackgroundColor(style == Style::Plain ? Color::white() : Color::rgb(239, 239, 244));
    setAlwaysBounceVertical(true);
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeGestureRecognizer::Left);
    // The check ignores calls from a recognizer that is no longer attached to this table.
    swipe->addAction([this](GestureRecognizer& recognizer) {
        if (recognizer.view() == this) swiped(recognizer);
    });
    addGestureRecognizer(swipe);
}

TableView::~TableView() = default;

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    // Clearing loaded_ only marks the model as stale. Several setters in a row therefore cost one
    // reload, at the next layout or at the first geometry query, whichever comes first.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
    // The work sits in a function that takes the table and the delegate as arguments, so that the
    // interceptors can run it with them. Anything it needs must come through those arguments, as
    // it captures nothing.
    Interceptors::run<void(TableView&, const std::shared_ptr<TableViewDelegate>&)>(
        className(), "UITableView::setDelegate",
        [](TableView& self, const std::shared_ptr<TableViewDelegate>& d) {
            self.delegate_ = d;
            // The scroll view keeps the delegate for its own calls, so both places must change
            // together. The qualified name reaches the base version and not this method again.
            self.ScrollView::setDelegate(d);
            self.loaded_ = false;
            self.setNeedsLayout();
        },
        *this, delegate);
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    // Only the cells shown need this now; rows that come into view later get the new value when
    // tile configures them. No height changes, so the model stays loaded.
    for (auto& [path, cell] : visible_) configure(*cell, path);
}

void TableView::setSeparatorColor(Color color) {
    separatorColor_ = color;
    for (auto& [path, cell] : visible_) configure(*cell, path);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    for (auto& [path, cell] : visible_) configure(*cell, path);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The header view's height is where the first section starts, so a new one moves every row and
    // the model must be measured again.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    // Passing the view that is already set skips the swap but still places it below, so a footer
    // whose height has changed can be set again to update the content size.
    if (view != tableFooterView_) {
        if (tableFooterView_) tableFooterView_->removeFromSuperview();
        tableFooterView_ = std::move(view);
        if (tableFooterView_) addSubview(tableFooterView_);
    }
    // The footer lies under every row: the rows keep their places and heights.
    if (loaded_) placeTableFooter();
    else setNeedsLayout();
}

// --- Reuse ---

void TableView::registerCellClass(const std::string& reuseIdentifier, CellFactory factory) {
    cellFactories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
    return takeReusable(reusePool_, cellFactories_, reuseIdentifier);
}

// Unlike the overload without a path, which returns null when neither the pool nor a factory has a
// cell, this one throws, so its callers always get a cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&) {
    auto cell = dequeueReusableCell(reuseIdentifier);
    if (!cell)
        throw std::logic_error("TableView: unable to dequeue a cell with identifier \"" + reuseIdentifier +
                               "\": register a class for it first");
    return cell;
}

void TableView::registerHeaderFooterClass(const std::string& reuseIdentifier, HeaderFooterFactory factory) {
    headerFooterFactories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(const std::string& reuseIdentifier) {
    return takeReusable(headerFooterPool_, headerFooterFactories_, reuseIdentifier);
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    // The cell leaves the table in any case, but only one with a reuse identifier goes into the
    // pool. Others are dropped here and live on only while someone else holds them.
    cell->removeFromSuperview();
    cell->setTable(nullptr);
    if (cell->reuseIdentifier().empty()) return;
    // Waiting cells are as wide as the table, so that they are filled for the width they show at.
    if (cell->frame().width() != bounds().width()) {
        Rect frame = cell->frame();
        frame.size.width = bounds().width();
        cell->setFrame(frame);
    }
    reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycle(const std::shared_ptr<View>& headerOrFooter) {
    headerOrFooter->removeFromSuperview();
    auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(headerOrFooter);
    // A plain view supplied by the delegate, or one without an identifier, is only taken out of
    // the table and not kept for reuse.
    if (reusable && !reusable->reuseIdentifier().empty())
        headerFooterPool_[reusable->reuseIdentifier()].push_back(std::move(reusable));
}

void TableView::recycleHeadersAndFooters() {
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [section, view] : *views) recycle(view);
        views->clear();
    }
}

void TableView::fadeOut(const std::shared_ptr<TableViewCell>& cell) {
    // The cell stays in the view tree while it fades, but the table lets go of it at once, and the
    // caller drops it from visible_, so it no longer has an index path.
    cell->setTable(nullptr);
    View::animate(kFadeDuration, [&cell] { cell->setAlpha(0); },
                  [this, weak = std::weak_ptr<View>(cell), table = weak_from_this()](bool) {
                      const auto self = table.lock();
                      const auto gone = std::static_pointer_cast<TableViewCell>(weak.lock());
                      if (!gone) return;
                      gone->setAlpha(1);
                      if (self) enqueue(gone);
                      else gone->removeFromSuperview();
                  });
}

// --- Loading and layout ---

void TableView::ensureLoaded() {
    // Loads at once and not at the next layout, so a query made right after setting the data
    // source gets real numbers.
    if (!loaded_) reloadData();
}

void TableView::measureSectionEnds(Section& section, std::int64_t s) {
    const auto dataSource = dataSource_.lock();
    const auto delegate = delegate_.lock();
    // Titles are stored with the section, because both the height rules below and makeHeaderFooter
    // need them.
    section.headerTitle = dataSource ? dataSource->tableViewTitleForHeaderInSection(*this, s) : std::nullopt;
    section.footerTitle = dataSource ? dataSource->tableViewTitleForFooterInSection(*this, s) : std::nullopt;
    // The table-wide height counts only when there is a title or the style is grouped. With the
    // starting heights, a plain section without a title gets 0 and one with a title 22, while a
    // grouped section gets 18 either way. A height from the delegate overrides all of this, and a
    // 0 from it hides even a header that has a title.
    const auto fallback = [&](const std::optional<std::string>& title, double height) {
        return title || style_ == Style::Grouped ? height : 0.0;
    };
    section.header = delegate ? delegate->tableViewHeightForHeaderInSection(*this, s).value_or(
                                    fallback(section.headerTitle, sectionHeaderHeight_))
                              : fallback(section.headerTitle, sectionHeaderHeight_);
    section.footer = delegate ? delegate->tableViewHeightForFooterInSection(*this, s).value_or(
                                    fallback(section.footerTitle, sectionFooterHeight_))
                              : fallback(section.footerTitle, sectionFooterHeight_);
}

double TableView::rowsBottom() const {
    // Each section's offsets already include the header view and the sections above, so the last
    // bottom is the end of all rows. Without sections the footer view follows the header view
    // directly.
    if (!sections_.empty()) return sections_.back().bottom();
    return tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
}

void TableView::placeTableFooter() {
    const double width = bounds().width();
    double y = rowsBottom();
    if (tableFooterView_) {
        tableFooterView_->setFrame({0, y, width, tableFooterView_->frame().height()});
        y += tableFooterView_->frame().height();
    }
    // The content height ends below the footer view: rows ending at 900 and a 50 point footer give
    // 950. The width equals that of the bounds.
    setContentSize({width, y});
}

void TableView::rebuild() {
    const auto dataSource = dataSource_.lock();
    const auto delegate = delegate_.lock();
    // A data source that is gone gives no sections, and a negative count is treated as 0, so the
    // cast to an unsigned size below cannot wrap around.
    const std::int64_t count = dataSource ? std::max<std::int64_t>(0, dataSource->numberOfSectionsInTableView(*this)) : 0;
    // Built aside and moved into sections_ only when complete. If a data source or delegate call
    // throws midway, the former sections are still whole and loaded_ is not set.
    std::vector<Section> sections(static_cast<std::size_t>(count));
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (std::int64_t s = 0; s < count; ++s) {
        Section& section = sections[static_cast<std::size_t>(s)];
        section.top = y;
        measureSectionEnds(section, s);
        const std::int64_t rows = std::max<std::int64_t>(0, dataSource->tableViewNumberOfRowsInSection(*this, s));
        section.rowTops.resize(static_cast<std::size_t>(rows));
        section.rowHeights.resize(static_cast<std::size_t>(rows));
        double rowY = section.rowsTop();
        for (std::int64_t r = 0; r < rows; ++r) {
            // Asked for every row, in sight or not, because the offset of a row needs the heights
            // of all rows before it. The delegate's answer wins over rowHeight_. A header of 22
            // from offset 0 and heights of 44 and 60 give tops 22 and 66 and a rows' end of 126.
            const double h = delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, {s, r}).value_or(rowHeight_)
                                      : rowHeight_;
            section.rowTops[static_cast<std::size_t>(r)] = rowY;
            section.rowHeights[static_cast<std::size_t>(r)] = std::max(0.0, h);
            rowY += std::max(0.0, h);
        }
        y = section.bottom();
    }
    sections_ = std::move(sections);
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, bounds().width(), tableHeaderView_->frame().height()});
    sectionIndexTitles_ = dataSource ? dataSource->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
    loaded_ = true;
    placeTableFooter();
}

bool TableView::extendRows(const BatchUpdate& u) {
    // Updates the model in place when rows are only added at the ends of sections, apart from
    // reloaded rows, so the delegate is not asked again for the heights of the others. Every test
    // that returns false comes before the first change, which lets apply fall back on rebuild.
    const auto dataSource = dataSource_.lock();
    if (!loaded_ || !dataSource || u.insertedRows.empty() || !u.insertedSections.empty() || !u.deletedSections.empty() ||
        !u.reloadedSections.empty() || !u.deletedRows.empty())
        return false;
    // In a section of 20 rows, inserts at 20 and 21 qualify, while one at row 5 would shift rows
    // that are already measured and does not.
    for (const auto& path : u.insertedRows)
        if (path.section >= static_cast<std::int64_t>(sections_.size()) ||
            path.row < static_cast<std::int64_t>(sections_[static_cast<std::size_t>(path.section)].rowTops.size()))
            return false;
    // The counts were checked: each section's inserted rows follow the rows it had.
    const auto delegate = delegate_.lock();
    const auto heightOf = [&](std::int64_t s, std::size_t r) {
        const IndexPath path{s, static_cast<std::int64_t>(r)};
        return std::max(0.0, delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, path).value_or(rowHeight_)
                                      : rowHeight_);
    };
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        const auto sec = static_cast<std::int64_t>(s);
        // Taken before top and header are overwritten, to tell below whether this section's rows
        // have moved.
        const double rowsTopBefore = section.rowsTop();
        section.top = y;
        measureSectionEnds(section, sec);
        const std::size_t before = section.rowTops.size();
        const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(0, dataSource->tableViewNumberOfRowsInSection(*this, sec)));
        section.rowTops.resize(rows);
        section.rowHeights.resize(rows);
        // Offsets change from the first row measured anew, or from the first when the rows moved.
        std::size_t from = section.rowsTop() == rowsTopBefore ? before : 0;
        // Starts at the section's first reloaded row and stops at the next section, which works
        // because the set is sorted by section, then row. Inserts come only after existing rows
        // here, so a reloaded row has the same index before and after.
        for (auto it = u.reloadedRows.lower_bound({sec, 0}); it != u.reloadedRows.end() && it->section == sec; ++it) {
            const auto r = static_cast<std::size_t>(it->row);
            section.rowHeights[r] = heightOf(sec, r);
            from = std::min(from, r);
        }
        for (std::size_t r = before; r < rows; ++r) section.rowHeights[r] = heightOf(sec, r);
        // Takes up the sum after the last row whose offset still holds. With a header of 22 at
        // offset 0 and 20 rows of 44, an append starts at 858 + 44 = 902. If row 3 was reloaded,
        // the sums start again from row 3.
        double rowY = from == 0 ? section.rowsTop() : section.rowTops[from - 1] + section.rowHeights[from - 1];
        for (std::size_t r = from; r < rows; ++r) {
            section.rowTops[r] = rowY;
            rowY += section.rowHeights[r];
        }
        y = section.bottom();
    }
    sectionIndexTitles_ = dataSource->sectionIndexTitlesForTableView(*this);
    placeTableFooter();
    return true;
}

void TableView::reloadData() {
    CV_ASSERT_MAIN_THREAD();
    // Must come first: it configures the swiped row's cell from sections_ and finds it in
    // visible_, and both are about to be replaced.
    endRowEditing();
    // The cells go to the pool before tile asks for new ones, so the reload can fill the same
    // cells again. Selection and highlight are dropped, as their paths may mean other rows in the
    // new data.
    for (auto& [path, cell] : visible_) enqueue(cell);
    visible_.clear();
    recycleHeadersAndFooters();
    selected_.clear();
    highlighted_.reset();
    rebuild();
    tile();
}

void TableView::layoutSubviews() {
    if (!loaded_) {
        // reloadData ends with tile, so a second pass is not needed.
        reloadData();
        return;
    }
    tile();
}

void TableView::contentOffsetDidChange() {
    // A scroll before the first load has nothing to place; the layout that is due will load and
    // tile.
    if (loaded_) tile();
}

void TableView::configure(TableViewCell& cell, const IndexPath& path) {
    // The path must be valid in the current sections_, as nothing is checked here. Callers
    // therefore update visible_ and the model together before they configure cells.
    const auto& section = sections_[static_cast<std::size_t>(path.section)];
    const auto r = static_cast<std::size_t>(path.row);
    cell.setFrame({0, section.rowTops[r], bounds().width(), section.rowHeights[r]});
    cell.setTable(this);
    // The data source and delegate are asked for a style only while the table is editing or for
    // the one swiped row; other rows get None without a question.
    cell.setEditingStyle(editing_ || swipeEditing_ == path ? editingStyleFor(path) : TableViewCell::EditingStyle::None);
    cell.setEditing(editing_, false);
    cell.setSeparator(separatorStyle_ != SeparatorStyle::None, separatorColor_, separatorInset_.left);
    // Set only when it differs, so that placing cells again on each scroll does not repeat the
    // call for a cell already in the right state.
    if (cell.isSelected() != selected_.contains(path)) cell.setSelected(selected_.contains(path), false);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
    const auto dataSource = dataSource_.lock();
    // The former value is put back, not 0, because a data source may make another table lay itself
    // out while it builds a cell. Each table then restores the width of the one around it.
    const struct NewCellWidth {
        double outer;
        explicit NewCellWidth(double width) : outer(std::exchange(table_cell_width::forNewCells(), width)) {}
        ~NewCellWidth() { table_cell_width::forNewCells() = outer; }
    } newCellWidth(bounds().width());   // also when the data source fails
    auto cell = dataSource ? dataSource->tableViewCellForRowAtIndexPath(*this, path) : nullptr;
    if (!cell)
        throw std::logic_error("TableView: the data source gave no cell for row " + std::to_string(path.row) +
                               " of section " + std::to_string(path.section));
    return cell;
}

std::shared_ptr<View> TableView::makeHeaderFooter(std::int64_t s, bool header) {
    const auto delegate = delegate_.lock();
    std::shared_ptr<View> view;
    // A view from the delegate wins over the title. With neither, the result is null and the
    // section keeps its measured space with nothing in it.
    if (delegate)
        view = header ? delegate->tableViewViewForHeaderInSection(*this, s) : delegate->tableViewViewForFooterInSection(*this, s);
    if (view) return view;
    const auto& section = sections_[static_cast<std::size_t>(s)];
    const auto& title = header ? section.headerTitle : section.footerTitle;
    if (!title) return nullptr;
    // Title views share one pool under their own identifier. The text is set on each use, since a
    // view from the pool may still carry the title of another section.
    auto titled = dequeueReusableHeaderFooterView(kTitleViewIdentifier);
    if (!titled) titled = std::make_shared<TableViewHeaderFooterView>(kTitleViewIdentifier);
    titled->textLabel()->setText(*title);
    return titled;
}

void TableView::tile() {
    // Calls into the data source, the delegate or the scroll view below can lead back here. The
    // flag turns such a nested call into a no-op, so visible_ is not changed under the loops that
    // walk it.
    if (tiling_ || !loaded_) return;
    tiling_ = true;
    const struct Done {
        bool& tiling;
        ~Done() { tiling = false; }
    } done{tiling_};   // also when the data source fails
    const Rect visible = bounds();
    const double width = visible.width();
    if (width != builtWidth_) {   // cells are filled for their width: a new width fills them anew
        // Row editing ends while the swiped cell is still in visible_, where it is looked up.
        // enqueue then gives the pooled cells the new width, ready for the rows filled below.
        endRowEditing();
        for (auto& [path, cell] : visible_) enqueue(cell);
        visible_.clear();
        builtWidth_ = width;
    }
    std::map<IndexPath, std::shared_ptr<TableViewCell>> keep;
    std::vector<IndexPath> wanted;
    std::map<std::int64_t, Rect> headerRects, footerRects;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // A section that only touches an edge of the bounds counts as out of sight.
        if (section.bottom() <= visible.minY() || section.top >= visible.maxY()) continue;
        const auto sec = static_cast<std::int64_t>(s);
        // Rows from the first whose bottom is below the top of the view.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), visible.minY());
        // The search finds the first row that starts below the top edge, and the row before it is
        // the one that may cross the edge. With tops 122, 166, 210 and an edge at 180 it finds 210
        // and steps back to 166. An edge above the first row starts at 0.
        std::size_t r = it == section.rowTops.begin() ? 0 : static_cast<std::size_t>(it - section.rowTops.begin()) - 1;
        for (; r < section.rowTops.size() && section.rowTops[r] < visible.maxY(); ++r)
            if (section.rowTops[r] + section.rowHeights[r] > visible.minY()) wanted.push_back({sec, static_cast<std::int64_t>(r)});
        if (section.header > 0) {
            double y = section.top;
            // For a section from 100 to 300 with a header of 22, no footer and no inset, a top
            // edge at 50 leaves the header at 100, an edge at 150 puts it at 150, and an edge at
            // 290 stops it at 278, so that the end of the section pushes it out. The upper limit
            // is never below the lower one, as row heights are not negative.
            if (style_ == Style::Plain)   // floats at the top while its section is in view
                y = std::clamp(visible.minY() + contentInset().top, section.top, section.bottom() - section.footer - section.header);
            headerRects[sec] = {0, y, width, section.header};
        }
        // Footers stay at the end of their section in both styles and do not float.
        if (section.footer > 0) footerRects[sec] = {0, section.bottom() - section.footer, width, section.footer};
    }
    // Cells still wanted move over to keep. What is left in visible_ has gone out of sight and is
    // pooled before any new cell is requested, so a row scrolling in can take the cell of one
    // scrolling out.
    for (const auto& path : wanted)
        if (auto found = visible_.find(path); found != visible_.end()) keep.insert(visible_.extract(found));
    for (auto& [path, cell] : visible_) enqueue(cell);
    visible_ = std::move(keep);
    const auto delegate = delegate_.lock();
    for (const auto& path : wanted) {
        if (visible_.contains(path)) {
            // A kept cell is placed again too, since an update may have changed its row's offset,
            // height or selection.
            configure(*visible_[path], path);
            continue;
        }
        // Each row is filled once: a new cell starts at the table's width and a waiting one was set
        // to it. A cell that its maker gave another width takes its row's here and lays its
        // contents out for it before it shows.
        auto cell = makeCell(path);
        // Compared before configure, which sets the frame to the row's width and would hide the
        // difference.
        const bool resized = cell->frame().width() != width;
        visible_[path] = cell;
        configure(*cell, path);
        // Index 0 puts cells beneath the other subviews, so that floating headers cover them.
        insertSubviewAtIndex(cell, 0);
        if (resized) cell->layoutIfNeeded();
        if (delegate) delegate->tableViewWillDisplayCell(*this, *cell, path);
    }
    // Run once for headers and once for footers: views whose section has no rectangle any more are
    // recycled, the others are reused, and a view is requested only when the section has none yet.
    const auto place = [&](std::map<std::int64_t, std::shared_ptr<View>>& views, const std::map<std::int64_t, Rect>& rects,
                           bool header) {
        for (auto it = views.begin(); it != views.end();) {
            if (rects.contains(it->first)) {
                ++it;
                continue;
            }
            recycle(it->second);
            it = views.erase(it);
        }
        for (const auto& [s, rect] : rects) {
            auto& view = views[s];
            if (!view) view = makeHeaderFooter(s, header);
            if (!view) {
                views.erase(s);
                continue;
            }
            view->setFrame(rect);
            // Brought to the front on every pass, to stay above the cells and anything else added
            // since.
            if (view->superview().get() != this) addSubview(view);
            else bringSubviewToFront(view.get());
        }
    };
    place(headers_, headerRects, true);
    place(footers_, footerRects, false);
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
    // Only the width follows the table here; the heights stay, so the offsets in the model still
    // hold.
    if (tableFooterView_ && tableFooterView_->frame().width() != width) {
        Rect frame = tableFooterView_->frame();
        frame.size.width = width;
        tableFooterView_->setFrame(frame);
    }
    if (contentSize().width != width) setContentSize({width, contentSize().height});
}

// --- Geometry ---

std::int64_t TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<std::int64_t>(sections_.size());
}

std::int64_t TableView::numberOfRowsInSection(std::int64_t section) {
    ensureLoaded();
    // An unknown section counts as empty and does not throw.
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return 0;
    return static_cast<std::int64_t>(sections_[static_cast<std::size_t>(section)].rowTops.size());
}

bool TableView::validRow(const IndexPath& path) const {
    // The section is checked before its row list is read, so any path can be tested, negative
    // numbers included. Callers load the table first, or the check runs against old counts.
    return path.section >= 0 && path.section < static_cast<std::int64_t>(sections_.size()) && path.row >= 0 &&
           path.row < static_cast<std::int64_t>(sections_[static_cast<std::size_t>(path.section)].rowTops.size());
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
    ensureLoaded();
    // A path without a row gives an empty rectangle, whereas scrollToRowAtIndexPath throws for it.
    if (!validRow(path)) return Rect::zero();
    const auto& section = sections_[static_cast<std::size_t>(path.section)];
    const auto r = static_cast<std::size_t>(path.row);
    return {0, section.rowTops[r], bounds().width(), section.rowHeights[r]};
}

Rect TableView::rectForSection(std::int64_t s) {
    ensureLoaded();
    if (s < 0 || s >= static_cast<std::int64_t>(sections_.size())) return Rect::zero();
    const auto& section = sections_[static_cast<std::size_t>(s)];
    return {0, section.top, bounds().width(), section.bottom() - section.top};
}

Rect TableView::rectForHeaderInSection(std::int64_t s) {
    const Rect rect = rectForSection(s);
    // The section is tested after rectForSection, which has loaded the model by then. The
    // rectangle is the header's resting place in the content, not the place where a plain header
    // floats.
    if (s < 0 || s >= static_cast<std::int64_t>(sections_.size())) return rect;
    return {rect.origin, {rect.width(), sections_[static_cast<std::size_t>(s)].header}};
}

Rect TableView::rectForFooterInSection(std::int64_t s) {
    const Rect rect = rectForSection(s);
    if (s < 0 || s >= static_cast<std::int64_t>(sections_.size())) return rect;
    const double footer = sections_[static_cast<std::size_t>(s)].footer;
    // Measured up from the section's end: a section ending at 300 with a footer of 22 gives a
    // footer at 278.
    return {0, rect.maxY() - footer, rect.width(), footer};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureLoaded();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // The top belongs to a section and the bottom does not, so a point on the border between
        // two sections falls in the lower one.
        if (point.y < section.top || point.y >= section.bottom()) continue;
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        // No row starts at or above the point: it is in the header, or the section has no rows.
        if (it == section.rowTops.begin()) return std::nullopt;
        const auto r = static_cast<std::size_t>(it - section.rowTops.begin()) - 1;
        // Past the last row's end lies the footer. Where a row of height 0 shares its top with the
        // next row, the search lands on the later one.
        if (point.y >= section.rowTops[r] + section.rowHeights[r]) return std::nullopt;
        return IndexPath{static_cast<std::int64_t>(s), static_cast<std::int64_t>(r)};
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
    ensureLoaded();
    std::vector<IndexPath> paths;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // Goes over all rows of the model and not just the cells shown, so rows far out of sight
        // are found too.
        for (std::size_t r = 0; r < section.rowTops.size(); ++r)
            if (rect.intersects({0, section.rowTops[r], bounds().width(), section.rowHeights[r]}))
                paths.push_back({static_cast<std::int64_t>(s), static_cast<std::int64_t>(r)});
    }
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    // Compares by identity among the cells in use. A pooled or fading cell has no path, which is
    // why the cell callbacks below do nothing for it.
    for (const auto& [path, shown] : visible_)
        if (shown.get() == &cell) return path;
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
    ensureLoaded();
    const auto found = visible_.find(path);
    // Null for any row without a cell at the moment, even when the row exists; no cell is made for
    // the query.
    return found == visible_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    ensureLoaded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    // The map is sorted by path, so the cells come in row order from top to bottom.
    for (const auto& [path, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    ensureLoaded();
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(std::int64_t section) {
    ensureLoaded();
    const auto found = headers_.find(section);
    return found == headers_.end() ? nullptr : found->second;
}

std::shared_ptr<View> TableView::footerViewForSection(std::int64_t section) {
    ensureLoaded();
    const auto found = footers_.find(section);
    return found == footers_.end() ? nullptr : found->second;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position, bool animated) {
    ensureLoaded();
    if (!validRow(path))
        throw std::out_of_range("TableView: no row " + std::to_string(path.row) + " in section " +
                                std::to_string(path.section));
    Rect rect = rectForRowAtIndexPath(path);
    const double visibleHeight = bounds().height();
    double y = contentOffset().y;
    // Plain headers float over the rows below them.
    const double header = style_ == Style::Plain ? sections_[static_cast<std::size_t>(path.section)].header : 0;
    // For a row from 500 to 544, a plain header of 22 and a view 400 high, Top gives 478, Middle
    // 322 and Bottom 144. None moves only when needed: from 490 it goes up to 478, from 100 down
    // to 144, and from 300 it stays.
    switch (position) {
        case ScrollPosition::Top: y = rect.minY() - header; break;
        case ScrollPosition::Middle: y = rect.midY() - visibleHeight / 2; break;
        case ScrollPosition::Bottom: y = rect.maxY() - visibleHeight; break;
        case ScrollPosition::None:
            if (rect.minY() - header < y) y = rect.minY() - header;
            else if (rect.maxY() > y + visibleHeight) y = rect.maxY() - visibleHeight;
            break;
    }
    // Kept within the scroll range, so one of the last rows asked to the top may stop lower down.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::scrollToNearestSelectedRow(ScrollPosition position, bool animated) {
    if (const auto path = indexPathForSelectedRow()) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::selectSectionIndexTitle(std::size_t index) {
    const auto dataSource = dataSource_.lock();
    if (!dataSource || index >= sectionIndexTitles_.size()) return;
    const std::int64_t section =
        dataSource->tableViewSectionForSectionIndexTitle(*this, sectionIndexTitles_[index], static_cast<std::int64_t>(index));
    // The section is the data source's own answer and may be out of range, in which case the table
    // stays where it is.
    if (section < 0 || section >= numberOfSections()) return;
    const double y = std::clamp(sections_[static_cast<std::size_t>(section)].top, minimumContentOffset().y,
                                maximumContentOffset().y);
    setContentOffset({contentOffset().x, y});
}

// --- Selection ---

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected this is the first in path order, not the one selected last.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

void TableView::setSelected(const IndexPath& path, bool selected) {
    // The set is the record and the cell only mirrors it. For a row out of sight just the set
    // changes, and configure passes the state on when the row gets a cell.
    if (selected) selected_.insert(path);
    else selected_.erase(path);
    if (const auto found = visible_.find(path); found != visible_.end()) found->second->setSelected(selected, false);
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, ScrollPosition position) {
    ensureLoaded();
    if (!validRow(path)) return;
    const bool multiple = editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
    // Loops over a copy, because setSelected erases from selected_. Unlike userSelect, selection
    // from code makes no calls to the delegate.
    if (!multiple)
        for (const auto& other : std::set<IndexPath>(selected_))
            if (other != path) setSelected(other, false);
    setSelected(path, true);
    if (position != ScrollPosition::None) scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool) { setSelected(path, false); }

void TableView::userSelect(const IndexPath& tapped) {
    // While the table is editing, the two editing flags alone decide, and allowing multiple
    // selection then allows selection as such.
    const bool allowed = editing_ ? allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_ : allowsSelection_;
    if (!allowed) return;
    const bool multiple = editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
    const auto delegate = delegate_.lock();
    const auto deselect = [&](const IndexPath& path) {
        // The delegate may answer with another row or with none, which refuses. The row it names
        // must itself be selected for anything to happen.
        const auto target = delegate ? delegate->tableViewWillDeselectRowAtIndexPath(*this, path) : path;
        if (!target || !selected_.contains(*target)) return;
        setSelected(*target, false);
        if (delegate) delegate->tableViewDidDeselectRowAtIndexPath(*this, *target);
    };
    // With multiple selection a tap on a selected row takes it out of the selection; otherwise
    // such a tap selects the row again and reports it again.
    if (multiple && selected_.contains(tapped)) {
        deselect(tapped);
        return;
    }
    const auto target = delegate ? delegate->tableViewWillSelectRowAtIndexPath(*this, tapped) : tapped;
    // The delegate can redirect the tap to another row, so the result is checked against the model
    // before use.
    if (!target || !validRow(*target)) return;
    // The other rows are deselected, with their delegate calls, before the new one is selected. If
    // the delegate refuses to give up an old row, that row stays selected beside the new one.
    if (!multiple)
        for (const auto& other : std::set<IndexPath>(selected_))
            if (other != *target) deselect(other);
    setSelected(*target, true);
    if (delegate)
        Interceptors::run<void(TableViewDelegate&, TableView&, const IndexPath&)>(
            delegateClassName(*delegate), "UITableViewDelegate::tableViewDidSelectRowAtIndexPath",
            [](TableViewDelegate& d, TableView& t, const IndexPath& p) { d.tableViewDidSelectRowAtIndexPath(t, p); },
            *delegate, *this, *target);
}

std::optional<IndexPath> TableView::rowOfTouch(const Touches& touches) const {
    if (touches.empty()) return std::nullopt;
    // Climbs from the touched view to the direct child of the table that holds it, which may be a
    // cell. Touches on headers, footers or empty space match no cell and give nothing.
    for (auto view = touches.front()->view(); view; view = view->superview())
        if (view->superview().get() == this)
            for (const auto& [path, cell] : visible_)
                if (cell == view) return path;
    return std::nullopt;
}

void TableView::touchesBegan(const Touches& touches, const Event& event) {
    ScrollView::touchesBegan(touches, event);
    // Remembered even while a delete confirmation is open, but then not shown as highlighted.
    highlighted_ = rowOfTouch(touches);
    if (!highlighted_ || swipeEditing_) return;
    const auto cell = visible_[*highlighted_];
    if (cell->selectionStyle() != TableViewCell::SelectionStyle::None) cell->setHighlighted(true, false);
}

void TableView::touchesEnded(const Touches& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    const auto row = std::exchange(highlighted_, std::nullopt);
    // The cell is looked up again, as the row may have scrolled out of sight or been reloaded
    // since the touch began.
    if (row)
        if (const auto found = visible_.find(*row); found != visible_.end()) found->second->setHighlighted(false, false);
    if (swipeEditing_) {   // a touch elsewhere puts the delete confirmation away
        endRowEditing();
        return;
    }
    // Selects only if the touch still belongs to the row it began on. A cell that has since moved
    // to another path, or left the table, selects nothing.
    if (row && row == rowOfTouch(touches)) userSelect(*row);
}

void TableView::touchesCancelled(const Touches& touches, const Event& event) {
    ScrollView::touchesCancelled(touches, event);
    // Takes the highlight away without selecting, and an open delete confirmation stays.
    if (const auto row = std::exchange(highlighted_, std::nullopt))
        if (const auto found = visible_.find(*row); found != visible_.end()) found->second->setHighlighted(false, false);
}

// --- Editing ---

TableViewCell::EditingStyle TableView::editingStyleFor(const IndexPath& path) {
    const auto dataSource = dataSource_.lock();
    // The data source decides whether a row can be edited at all; only then is the delegate asked
    // how, with Delete as the answer when it gives none.
    if (!dataSource || !dataSource->tableViewCanEditRowAtIndexPath(*this, path)) return TableViewCell::EditingStyle::None;
    const auto delegate = delegate_.lock();
    return (delegate ? delegate->tableViewEditingStyleForRowAtIndexPath(*this, path) : std::nullopt)
        .value_or(TableViewCell::EditingStyle::Delete);
}

void TableView::setEditing(bool editing, bool) {
    if (editing_ == editing) return;
    // Ends the single row's editing while editing_ still has its old value, since that value
    // decides whether the delegate hears of it.
    endRowEditing();
    editing_ = editing;
    // The selection is cleared on entering and on leaving editing, without delegate calls.
    for (const auto& path : std::set<IndexPath>(selected_)) setSelected(path, false);
    for (auto& [path, cell] : visible_) configure(*cell, path);
}

void TableView::endRowEditing() {
    // Emptied first, so configure below no longer sees the row as swiped and gives it back its
    // normal style, and a nested call finds nothing to end.
    const auto row = std::exchange(swipeEditing_, std::nullopt);
    if (!row) return;
    if (const auto found = visible_.find(*row); found != visible_.end()) {
        found->second->hideDeleteConfirmation();
        configure(*found->second, *row);
    }
    // While the whole table is editing, a row's confirmation closes without this message, just as
    // none was sent when it opened.
    if (const auto delegate = delegate_.lock(); delegate && !editing_)
        delegate->tableViewDidEndEditingRowAtIndexPath(*this, *row);
}

void TableView::swiped(GestureRecognizer& recognizer) {
    const auto dataSource = dataSource_.lock();
    if (editing_ || !dataSource || !dataSource->implementsCommitEditingStyle()) return;
    const auto path = indexPathForRowAtPoint(recognizer.locationInView(this));
    // The swipe counts only on a row whose style is Delete, and only with a data source that
    // handles the commit.
    if (!path || editingStyleFor(*path) != TableViewCell::EditingStyle::Delete) return;
    endRowEditing();
    if (const auto delegate = delegate_.lock()) delegate->tableViewWillBeginEditingRowAtIndexPath(*this, *path);
    swipeEditing_ = path;
    // With swipeEditing_ already set to this row, the call below skips its own switch of rows and
    // goes straight to showing the confirmation.
    if (const auto cell = cellForRowAtIndexPath(*path)) cellEditingControlTapped(*cell);
}

void TableView::cellEditingControlTapped(TableViewCell& cell) {
    const auto path = indexPathForCell(cell);
    if (!path) return;
    const TableViewCell::EditingStyle style = editingStyleFor(*path);
    // An insert has no confirmation and goes to the data source at once; a delete waits for
    // cellDeleteConfirmed.
    if (style == TableViewCell::EditingStyle::Insert) {
        if (const auto dataSource = dataSource_.lock()) dataSource->tableViewCommitEditingStyle(*this, style, *path);
        return;
    }
    if (style != TableViewCell::EditingStyle::Delete) return;
    if (cell.showingDeleteConfirmation()) {   // tapped again: put away
        endRowEditing();
        return;
    }
    // One row at most shows a confirmation, so a tap on another row's control closes the open one
    // first.
    if (swipeEditing_ != path) {
        endRowEditing();
        swipeEditing_ = path;
    }
    const auto delegate = delegate_.lock();
    const auto title = delegate ? delegate->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, *path) : std::nullopt;
    cell.showDeleteConfirmation(title.value_or("Delete"));
}

void TableView::cellDeleteConfirmed(TableViewCell& cell) {
    const auto path = indexPathForCell(cell);
    if (!path) return;
    // The confirmation is put away before the data source is told, since its commit may delete the
    // row and shift the paths. The path was copied out beforehand and still names the row to
    // delete.
    endRowEditing();
    if (const auto dataSource = dataSource_.lock())
        dataSource->tableViewCommitEditingStyle(*this, TableViewCell::EditingStyle::Delete, *path);
}

void TableView::cellAccessoryTapped(TableViewCell& cell) {
    const auto path = indexPathForCell(cell);
    const auto delegate = delegate_.lock();
    if (path && delegate) delegate->tableViewAccessoryButtonTappedForRowWithIndexPath(*this, *path);
}

// --- Updates ---

void TableView::beginUpdates() {
    // The old counts must be in the model before the data source changes, because apply checks the
    // batch against them. Callers should therefore begin the updates first and change their data
    // after.
    ensureLoaded();
    if (updateDepth_++ == 0) pending_ = std::make_unique<BatchUpdate>();
}

void TableView::endUpdates() {
    if (updateDepth_ == 0) throw std::logic_error("TableView: endUpdates without beginUpdates");
    if (--updateDepth_ > 0) return;
    // Taken out before it is applied, so an update started from a callback gets a batch of its
    // own.
    const auto update = std::exchange(pending_, nullptr);
    apply(*update);
}

void TableView::record(const std::function<void(BatchUpdate&)>& change) {
    // Makes a single insert or delete a batch of its own, applied at once. Inside an open
    // beginUpdates the depth goes from 1 to 2 and back, so the change only joins the outer batch.
    beginUpdates();
    change(*pending_);
    endUpdates();
}

void TableView::insertSections(const std::set<std::int64_t>& sections, RowAnimation animation) {
    record([&](BatchUpdate& u) {
        u.insertedSections.insert(sections.begin(), sections.end());
        // One animated change makes the whole batch animated; a later None does not undo it.
        // Repeated sections merge in the set.
        u.animated |= animation != RowAnimation::None;
    });
}

void TableView::deleteSections(const std::set<std::int64_t>& sections, RowAnimation animation) {
    record([&](BatchUpdate& u) {
        u.deletedSections.insert(sections.begin(), sections.end());
        u.animated |= animation != RowAnimation::None;
    });
}

void TableView::reloadSections(const std::set<std::int64_t>& sections, RowAnimation animation) {
    record([&](BatchUpdate& u) {
        u.reloadedSections.insert(sections.begin(), sections.end());
        u.animated |= animation != RowAnimation::None;
    });
}

void TableView::insertRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    record([&](BatchUpdate& u) {
        u.insertedRows.insert(paths.begin(), paths.end());
        u.animated |= animation != RowAnimation::None;
    });
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    record([&](BatchUpdate& u) {
        u.deletedRows.insert(paths.begin(), paths.end());
        u.animated |= animation != RowAnimation::None;
    });
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    record([&](BatchUpdate& u) {
        u.reloadedRows.insert(paths.begin(), paths.end());
        u.animated |= animation != RowAnimation::None;
    });
}

void TableView::apply(const BatchUpdate& u) {
    const auto dataSource = dataSource_.lock();
    std::vector<std::int64_t> oldRows;
    for (const Section& section : sections_) oldRows.push_back(static_cast<std::int64_t>(section.rowTops.size()));
    // Compares the table's old counts with those the data source gives now, before any cell or
    // selection is touched.
    u.check(oldRows, dataSource ? dataSource->numberOfSectionsInTableView(*this) : 0,
            [&](std::int64_t s) { return dataSource->tableViewNumberOfRowsInSection(*this, s); }, "TableView", "row");

    // Checked: move the cells and the selection to their new rows, fade out the gone ones.
    endRowEditing();
    // Cells are filed under their new paths in a second map, because old and new paths overlap and
    // renaming in place could overwrite a cell not yet moved. A moved cell keeps its contents and
    // is not requested again.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    for (auto& [path, cell] : visible_) {
        if (const auto to = u.map(path)) moved[*to] = cell;
        else if (u.animated && View::areAnimationsEnabled()) fadeOut(cell);
        else enqueue(cell);
    }
    std::set<IndexPath> selection;
    for (const auto& path : selected_)
        if (const auto to = u.map(path)) selection.insert(*to);
    visible_ = std::move(moved);
    selected_ = std::move(selection);
    recycleHeadersAndFooters();
    // Taken after the move and before tile, so the paths missing from it are exactly the rows that
    // tile gives new cells.
    std::set<IndexPath> before;
    for (const auto& [path, cell] : visible_) before.insert(path);
    // The model must match the new paths before tile runs, since tile looks up cells and offsets
    // by them. The cheaper extension is tried first.
    if (!extendRows(u)) rebuild();
    tile();
    if (!u.animated) return;
    for (auto& [path, cell] : visible_)
        if (!before.contains(path)) {   // new rows fade in
            cell->setAlpha(0);
            View::animate(kFadeDuration, [cell = cell] { cell->setAlpha(1); });
        }
}

}  // namespace platform::ui
