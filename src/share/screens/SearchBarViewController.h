// The contact search bar: on the share screen a tap only asks the owner to open the contact picker
// (bCanSearch NO); in the contact selection it searches the address book by number, name or
// e-mail address, or (bNotSearchData YES) turns a typed mobile number into the single
// "自定义联系人". Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contacts/CheckContanctsTel.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/view_controller.h"

class SearchBarViewControllerDelegate {
public:
    virtual ~SearchBarViewControllerDelegate() = default;
    virtual void HasDataUpdate(const PersonContactList& results) {}
    virtual void NotDataUpdate() {}
    virtual void searchPushViewController() {}
};

class SearchBarViewController : public platform::ui::ViewController, public platform::ui::SearchBarDelegate {
public:
    static constexpr double kBarHeight = 30;

    SearchBarViewController();
    static std::shared_ptr<SearchBarViewController> initSearchBarView();

    void viewDidLoad() override;
    // Clears the text and starts editing.
    void SetSearchKeyEmpty();

    bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;
    void searchBarTextDidChange(platform::ui::SearchBar& bar, const std::string& text) override;

    void handleSearchForTerm(const std::string& text);
    static PersonContactList getAllPersonFromArr(const ContactIndex& index);

    void setFileId(std::int64_t id) { fileId = id; }
    void setBCanSearch(bool can) { bCanSearch = can; }

    std::shared_ptr<platform::ui::SearchBar> tsearchBar;
    std::shared_ptr<platform::ui::View> searchView;
    PersonContactList searchArr;
    std::weak_ptr<SearchBarViewControllerDelegate> delegate;
    bool bCanSearch = true;
    bool bNotSearchData = false;
    bool bisMail = false;
    std::int64_t fileId = 0;

private:
    void showNumberToast();
};
