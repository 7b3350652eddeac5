// The search overlay of a searchable list. Tapping into the list's search bar opens it: the bar
// slides to the top of the covered view in 0.25 s, the navigation bar hides, a cancel button shows
// and the result screen's area sits below the bar; cancel or a tap on the mask slides it back. The
// controller runs no search: it reports the text, the search button and each step of opening and
// closing to its delegate. The list takes the bar back with getSearchBar() after closing.
//
// The search row shows the bar as the list's first row. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class TapGestureRecognizer;
class TextField;
}  // namespace platform::ui

class CustomSearchBarController;

class CustomSearchBarControllerDelegate {
public:
    virtual ~CustomSearchBarControllerDelegate() = default;
    virtual void willBecomeActive(CustomSearchBarController& controller) = 0;
    virtual void didBecomeActive(CustomSearchBarController& controller) = 0;
    virtual void didChangeText(const std::string& text, CustomSearchBarController& controller) = 0;
    virtual void didClickSearch(const std::string& text, CustomSearchBarController& controller) = 0;
    virtual void didClickCancel(CustomSearchBarController& controller) = 0;
    virtual void willBecomeInActive(CustomSearchBarController& controller) = 0;
    virtual void didBecomeInActive(CustomSearchBarController& controller) = 0;
};

class CustomSearchBarController : public platform::ui::ViewController, public platform::ui::SearchBarDelegate {
public:
    static constexpr const char* kActiveOperation = "CustomSearchBarController::activeSearchBar";
    static constexpr const char* kInActiveOperation = "CustomSearchBarController::inActiveSearchBar";
    static constexpr double kSlideDuration = 0.25;

    // Loads its view at once. No parent view: the overlay covers the root base controller's view.
    static std::shared_ptr<CustomSearchBarController> initWithParentViewResultController(
        const std::shared_ptr<platform::ui::View>& parentView,
        const std::shared_ptr<platform::ui::ViewController>& resultController);
    CustomSearchBarController();
    ~CustomSearchBarController() override;

    void viewDidLoad() override;
    // The bar for the list row; none while the overlay is open.
    std::shared_ptr<platform::ui::SearchBar> getSearchBar();
    bool isSearchActive() const { return isActive_; }

    void setSearchBarBackgroundColor(platform::Color color);
    void setSearchTextColor(platform::Color color);
    void setSearchBorderInsets(platform::EdgeInsets insets);
    void setShowResultWhileEditing(bool show) { showResultWhileEditing_ = show; }
    bool showResultWhileEditing() const { return showResultWhileEditing_; }

    // Open and close the overlay; both run through the interceptors (kActiveOperation,
    // kInActiveOperation). Closing runs in full also when closed.
    void activeSearchBar();
    void inActiveSearchBar();
    // The closing without the interceptors (the general state centre closes the overlay so).
    void resetState();

    void initSearchBar();
    void updateSearchBackGroundColor(platform::Color color);
    void updateSerchBorder();
    platform::Rect getBorderFrame();
    platform::Rect defaultBorderFrame();
    std::shared_ptr<platform::ui::TextField> getSearchTextFiled();
    std::shared_ptr<platform::ui::Button> getSearchCancelButton();
    platform::Color getsearchTextColor() const;
    platform::Color getSearchBarBackgroundColor() const;
    std::shared_ptr<platform::ui::View> getCurrentParentView();
    std::shared_ptr<platform::ui::ViewController> getBaseCtrl();
    void addMaskTapPress();
    void removeMakTapPress();
    void clickMask() { inActiveSearchBar(); }

    bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
    void searchBarTextDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;

    std::shared_ptr<CustomSearchBarControllerDelegate> searchDelegate() const { return searchDelegate_.lock(); }
    void setSearchDelegate(const std::shared_ptr<CustomSearchBarControllerDelegate>& d) { searchDelegate_ = d; }
    const std::shared_ptr<platform::ui::ViewController>& resultViewController() const { return resultViewController_; }
    const std::shared_ptr<platform::ui::View>& searchBorder() const { return searchBorder_; }
    platform::Rect lastBarRect() const { return lastBarRect_; }

    // Outlets.
    std::weak_ptr<platform::ui::View> mask;
    std::weak_ptr<platform::ui::View> barContainer;
    std::weak_ptr<platform::ui::View> barBackground;
    std::weak_ptr<platform::ui::SearchBar> searchBar;
    std::weak_ptr<platform::ui::View> resultContainer;

private:
    std::string_view interceptedClass() const;
    void open();
    void report(void (CustomSearchBarControllerDelegate::*event)(CustomSearchBarController&));

    std::weak_ptr<CustomSearchBarControllerDelegate> searchDelegate_;
    std::weak_ptr<platform::ui::View> parentView_;
    std::shared_ptr<platform::ui::ViewController> resultViewController_;
    std::weak_ptr<platform::ui::TextField> searchField_;
    std::weak_ptr<platform::ui::Button> searchCancelButton_;
    std::shared_ptr<platform::ui::View> searchBorder_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> maskTapGesture_;
    std::weak_ptr<platform::ui::ViewController> baseCtrl_;
    bool isActive_ = false;
    bool oriNavbarHidden_ = false;
    platform::Rect lastBarRect_;
    std::optional<platform::Color> searchBarBackgroundColor_;
    std::optional<platform::Color> searchTextColor_;
    platform::EdgeInsets searchBorderInsets_;
    bool showResultWhileEditing_ = false;
};

// --- The search row ---

class SearchControllerItemWorkerData : public platform::Object {
public:
    std::shared_ptr<platform::ui::SearchBar> searchBar() const { return searchBar_.lock(); }
    void setSearchBar(const std::shared_ptr<platform::ui::SearchBar>& bar) { searchBar_ = bar; }

private:
    std::weak_ptr<platform::ui::SearchBar> searchBar_;
};

class SearchControllerItemData : public ModelItemData<SearchControllerItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class SearchControllerCell : public platform::ui::TableViewCell, public MutilSelectAware {
public:
    SearchControllerCell(Style style, std::string reuseIdentifier);
    // Takes out the bar shown so far when it still sits here and is another; adds the new one
    // to the cell itself.
    void setSearchBar(const std::shared_ptr<platform::ui::SearchBar>& bar);
    std::shared_ptr<platform::ui::SearchBar> curSearchBar() const { return curSearchBar_.lock(); }
    // Off while the list is in multi-select mode.
    void processEnableMutilSelect(bool enabled) override { setUserInteractionEnabled(!enabled); }

private:
    std::weak_ptr<platform::ui::SearchBar> curSearchBar_;
};

class SearchControllerItemWorker : public RowItemWorker, public platform::Object {
public:
    static constexpr const char* kIdentifier = "SearchControllerCell";
    static constexpr double kHeight = 44;

    CellPtr newItemView(const IndexPath&) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentifier; }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};
