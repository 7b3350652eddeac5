// The file list screen with a search bar that it lends to its subclasses, which place it in their
// lists. While the user searches, the bar lives in the search controller's layer and the results of
// the whole personal space appear in the search result screen. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "files/browser/FileListWorkerViewController.h"

class FileSearchListWorkerViewController;

class MainSearchListWorkerViewController : public FileListWorkerViewController,
                                           public CustomSearchBarControllerDelegate {
public:
    // The search covers the root of the personal space in the search system folder.
    static constexpr std::int64_t kSearchFolderId = -11;
    static constexpr std::int64_t kSearchSystemFolderId = -20000;

    using FileListWorkerViewController::FileListWorkerViewController;
    ~MainSearchListWorkerViewController() override;

    // With a signed-in user the bar goes to updateSearchBar before the list is redrawn.
    void reloadData() override;
    // The search bar; the first call makes the result screen and the search bar controller.
    std::shared_ptr<platform::ui::SearchBar> getSearchBar();

    void willBecomeActive(CustomSearchBarController& controller) override;
    void didBecomeActive(CustomSearchBarController&) override {}
    void didChangeText(const std::string&, CustomSearchBarController&) override {}
    void didClickSearch(const std::string& text, CustomSearchBarController& controller) override;
    void didClickCancel(CustomSearchBarController&) override {}
    void willBecomeInActive(CustomSearchBarController&) override {}
    void didBecomeInActive(CustomSearchBarController& controller) override;

    std::shared_ptr<CustomSearchBarController> customSearchCtrl;
    std::shared_ptr<FileSearchListWorkerViewController> searchResultCtrl;
};
