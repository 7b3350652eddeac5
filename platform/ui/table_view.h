// Table views: a scroll view of rows in sections, described by a data source and shaped by a
// delegate. Only the cells of the rows in view exist (plus those waiting for reuse): rows scrolled
// out go to a reuse pool by identifier, and the data source takes them back with
// dequeueReusableCell(). Updates (insert, delete, reload of rows and sections) are checked against
// the data source's new counts; a mismatch throws std::logic_error and leaves the table as it
// was. Selection by touch, editing with delete confirmation (the editing control, or a swipe to the
// left), plain sections with floating headers, grouped sections. The delegate's did-select runs
// through the hook "UITableViewDelegate::tableViewDidSelectRowAtIndexPath" (signature
// void(TableViewDelegate&, TableView&, const IndexPath&)) under the delegate's class name, and
// setDelegate through "UITableView::setDelegate". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {

class Label;
class TableView;

// A reusable section header or footer: a text label over a content view.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});
    ~TableViewHeaderFooterView() override;
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel();
    virtual void prepareForReuse() {}
    void layoutSubviews() override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::int64_t numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual std::int64_t tableViewNumberOfRowsInSection(TableView& tableView, std::int64_t section) = 0;
    // Must give a cell (dequeued or new); null throws std::logic_error.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, std::int64_t) { return {}; }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, std::int64_t) { return {}; }
    virtual bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // Whether the data source commits edits: only then do rows swipe to delete.
    virtual bool implementsCommitEditingStyle() const { return false; }
    virtual void tableViewCommitEditingStyle(TableView&, TableViewCell::EditingStyle, const IndexPath&) {}
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    virtual std::int64_t tableViewSectionForSectionIndexTitle(TableView&, const std::string& title, std::int64_t index) {
        return index;
    }
};

// Heights left out (nullopt) come from the table's row, header and footer heights; views left out
// (null) are made from the titles.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return {}; }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, std::int64_t) { return {}; }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, std::int64_t) { return {}; }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, std::int64_t) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, std::int64_t) { return nullptr; }
    virtual void tableViewWillDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    // The row to select instead, or nullopt for none.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    // Nullopt: delete for rows the data source lets edit.
    virtual std::optional<TableViewCell::EditingStyle> tableViewEditingStyleForRowAtIndexPath(TableView&,
                                                                                          const IndexPath&) {
        return {};
    }
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                                const IndexPath&) {
        return {};
    }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewWillBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewDidEndEditingRowAtIndexPath(TableView&, const IndexPath&) {}
};

class TableView : public ScrollView {
public:
    // In the platform's numbering.
    enum class Style { Plain = 0, Grouped = 1 };
    enum class ScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
    enum class RowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6, Automatic = 100 };
    enum class SeparatorStyle { None = 0, SingleLine = 1 };
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseIdentifier)>;

    // How long animated row changes fade.
    static constexpr double kFadeDuration = 0.25;

    explicit TableView(const Rect& frame = {}, Style style = Style::Plain);
    ~TableView() override;

    Style style() const { return style_; }
    // Held weakly. Setting either reloads on the next layout. The delegate is also the scroll
    // view's delegate (set it here, not through ScrollView).
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    // Above the first section and below the last, as wide as the table.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Reuse: a class (factory) per identifier; dequeueing takes a waiting cell (after its
    // prepareForReuse) or makes one from the registered factory. Without an index path it gives
    // null when neither is there; with one, that throws std::logic_error.
    void registerCellClass(const std::string& reuseIdentifier, CellFactory factory);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);
    void registerHeaderFooterClass(const std::string& reuseIdentifier, HeaderFooterFactory factory);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& reuseIdentifier);

    // Reloading asks the data source again; it ends editing of a row and clears the selection
    // (reloadData) or the selection within what was reloaded.
    void reloadData();
    void reloadSections(const std::set<std::int64_t>& sections, RowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    // Changes between beginUpdates() and endUpdates() are checked and shown together; outside, each
    // is an update of its own. Deletions name rows and sections as they were, insertions as they
    // will be.
    void beginUpdates();
    void endUpdates();
    void insertSections(const std::set<std::int64_t>& sections, RowAnimation animation);
    void deleteSections(const std::set<std::int64_t>& sections, RowAnimation animation);
    void insertRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);

    std::int64_t numberOfSections();
    std::int64_t numberOfRowsInSection(std::int64_t section);
    // In content coordinates; the zero rectangle for a row or section that is not there.
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForSection(std::int64_t section);
    Rect rectForHeaderInSection(std::int64_t section);
    Rect rectForFooterInSection(std::int64_t section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // The cell of a row in view; null otherwise.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    // In row order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(std::int64_t section);
    std::shared_ptr<View> footerViewForSection(std::int64_t section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);
    void scrollToNearestSelectedRow(ScrollPosition position, bool animated);

    // Selection by code tells the delegate nothing.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool allows) { allowsMultipleSelectionDuringEditing_ = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    void setEditing(bool editing, bool animated);

    // The data source's section index, read at reload; choosing a title scrolls to its section.
    const std::vector<std::string>& sectionIndexTitles() const { return sectionIndexTitles_; }
    void selectSectionIndexTitle(std::size_t index);

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    void contentOffsetDidChange() override;

private:
    friend class TableViewCell;
    struct Section;
    void cellAccessoryTapped(TableViewCell& cell);
    void cellEditingControlTapped(TableViewCell& cell);
    void cellDeleteConfirmed(TableViewCell& cell);
    void swiped(GestureRecognizer& recognizer);
    void endRowEditing();

    void ensureLoaded();
    void rebuild();
    // Asks a section's titles and its header and footer heights.
    void measureSectionEnds(Section& section, std::int64_t s);
    // After an update that only added rows at the ends of sections (and reloaded rows): measures
    // those rows alone and moves the offsets after them. False, changing nothing, for any other update.
    bool extendRows(const BatchUpdate& update);
    // The bottom of the last section (of the header view when there are none).
    double rowsBottom() const;
    // Places the footer view under the rows and sizes the content to it.
    void placeTableFooter();
    void tile();
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void configure(TableViewCell& cell, const IndexPath& indexPath);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void fadeOut(const std::shared_ptr<TableViewCell>& cell);
    // Takes a header or footer view off the table, into its pool when it has an identifier.
    void recycle(const std::shared_ptr<View>& headerOrFooter);
    void recycleHeadersAndFooters();
    std::shared_ptr<View> makeHeaderFooter(std::int64_t section, bool header);
    TableViewCell::EditingStyle editingStyleFor(const IndexPath& indexPath);
    std::optional<IndexPath> rowOfTouch(const Touches& touches) const;
    void userSelect(const IndexPath& indexPath);
    void setSelected(const IndexPath& indexPath, bool selected);
    void apply(const BatchUpdate& update);
    void record(const std::function<void(BatchUpdate&)>& change);
    bool validRow(const IndexPath& indexPath) const;

    Style style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = TableViewCell::kDefaultHeight;
    double sectionHeaderHeight_, sectionFooterHeight_;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> tableHeaderView_, tableFooterView_;

    std::vector<Section> sections_;
    bool loaded_ = false;
    std::vector<std::string> sectionIndexTitles_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::int64_t, std::shared_ptr<View>> headers_, footers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerFooterPool_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, HeaderFooterFactory> headerFooterFactories_;
    std::set<IndexPath> selected_;
    std::unique_ptr<BatchUpdate> pending_;
    int updateDepth_ = 0;
    std::optional<IndexPath> highlighted_;
    std::optional<IndexPath> swipeEditing_;   // the row showing its delete confirmation
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleSelectionDuringEditing_ = false;
    bool editing_ = false;
    bool tiling_ = false;
    double builtWidth_ = 0;   // the width the rows were measured and their cells filled at
};

}  // namespace platform::ui
