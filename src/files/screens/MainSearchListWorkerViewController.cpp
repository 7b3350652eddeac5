/*
 * Supplies the search bar and moves it between the list and the search controller. Subclasses
 * receive it through updateSearchBar: the bar itself when the list should show it, null while a
 * search is active. The result screen and the bar's controller are made together on first use and
 * kept, so later searches reuse them.
 */
#include "files/screens/MainSearchListWorkerViewController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "files/screens/FileSearchListWorkerViewController.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"

CV_REGISTER_CLASS(MainSearchListWorkerViewController, "MainSearchListWorkerViewController",
                  "FileListWorkerViewController");

MainSearchListWorkerViewController::~MainSearchListWorkerViewController() = default;

std::shared_ptr<platform::ui::SearchBar> MainSearchListWorkerViewController::getSearchBar() {
    if (!customSearchCtrl) {
        // The result screen comes first because the search controller takes it as an argument.
        // Both need shared_from_this, so the bar can't be asked for in a constructor.
        searchResultCtrl = FileSearchListWorkerViewController::initWithSearchFolderId(
            kSearchFolderId, kSearchSystemFolderId, std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
        customSearchCtrl = CustomSearchBarController::initWithParentViewResultController(nullptr, searchResultCtrl);
        customSearchCtrl->setSearchDelegate(std::dynamic_pointer_cast<CustomSearchBarControllerDelegate>(shared_from_this()));
    }
    return customSearchCtrl->getSearchBar();
}

void MainSearchListWorkerViewController::reloadData() {
    const auto user = APIUtil::getUserInfo();
    // Without a login name the bar is neither made nor handed over.
    if (user && !user->loginName.empty()) updateSearchBar(getSearchBar());
    FileListWorkerViewController::reloadData();
}

void MainSearchListWorkerViewController::willBecomeActive(CustomSearchBarController&) {
    updateSearchBar(nullptr);
    // The table is redrawn directly: the screen's own reloadData would hand the bar back to the
    // list at once.
    if (const auto table = dataTableView()) table->reloadData();
}

void MainSearchListWorkerViewController::didClickSearch(const std::string& text, CustomSearchBarController&) {
    if (searchResultCtrl) searchResultCtrl->searchText(text);
}

void MainSearchListWorkerViewController::didBecomeInActive(CustomSearchBarController& controller) {
    // The bar returns to the list before the redraw, so its row is there again when the results
    // are dismissed.
    updateSearchBar(controller.getSearchBar());
    if (const auto table = dataTableView()) table->reloadData();
    if (searchResultCtrl) searchResultCtrl->dismissSearch();
}
