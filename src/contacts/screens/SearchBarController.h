// The adaptor through which the contact picker embeds the search bar of the share screens: it makes
// the bar (through the maker the share screens install at start), hands it the three flags, and
// relays its results to its own delegate. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "contacts/CheckContanctsTel.h"

namespace platform::ui {
class View;
class ViewController;
}

class SearchBarControllerDelegate {
public:
    virtual ~SearchBarControllerDelegate() = default;
    // The search results, or the one hand-typed entry.
    virtual void reloadSearchData(const PersonContactList& results) = 0;
    // The search text became empty.
    virtual void reloadNoSearchKey() = 0;
    // A tap on a bar that may not be edited here.
    virtual void searchBarNotEditResponse() = 0;
};

class SearchBarControllerInterface {
public:
    virtual ~SearchBarControllerInterface() = default;
    virtual void setSearchBarEnit(bool enabled) = 0;
    virtual void setIsCustomContact(bool custom) = 0;
    virtual void setisMailAddress(bool mail) = 0;
    virtual std::shared_ptr<platform::ui::View> getSearchBarView() = 0;
    virtual void setSearchCursor() = 0;
    virtual void SetSearchKeyEmpty() = 0;
};

// What the search bar sends back, relayed by the controller.
class SearchBarEvents {
public:
    virtual ~SearchBarEvents() = default;
    virtual void HasDataUpdate(const PersonContactList& results) = 0;
    virtual void NotDataUpdate() = 0;
    virtual void searchPushViewController() = 0;
};

// A search bar made by the share screens, as the controller drives it.
class SearchBarHandle {
public:
    virtual ~SearchBarHandle() = default;
    virtual std::shared_ptr<platform::ui::ViewController> controller() const = 0;
    // The search field gives up the keyboard, or takes it.
    virtual void resignSearchField() = 0;
    virtual void activateSearchField() = 0;
    // Clears the text; the field takes the keyboard.
    virtual void SetSearchKeyEmpty() = 0;
};

struct SearchBarOptions {
    bool canSearch = true;       // setBCanSearch
    bool notSearchData = false;  // setBNotSearchData: a typed number becomes the one entry
    bool isMail = false;         // setBisMail
};

class SearchBarController : public SearchBarControllerInterface,
                            public SearchBarEvents,
                            public std::enable_shared_from_this<SearchBarController> {
public:
    using Maker = std::function<std::shared_ptr<SearchBarHandle>(const SearchBarOptions& options,
                                                                 std::weak_ptr<SearchBarEvents> events)>;
    static void setSearchBarMaker(Maker maker);

    static std::shared_ptr<SearchBarController> initSearchBarController();
    void setSearchBarEnit(bool enabled) override { bCanEnitSearch = enabled; }
    void setIsCustomContact(bool custom) override { bIsCustomContact = custom; }
    void setisMailAddress(bool mail) override { bIsMailaddress = mail; }
    // A new bar with the flags; none without a maker.
    std::shared_ptr<platform::ui::View> getSearchBarView() override;
    void setSearchCursor() override;
    void SetSearchKeyEmpty() override;
    // The search field takes the keyboard.
    void activateSearchField();

    void HasDataUpdate(const PersonContactList& results) override;
    void NotDataUpdate() override;
    void searchPushViewController() override;

    bool bCanEnitSearch = false;
    bool bIsCustomContact = false;
    bool bIsMailaddress = false;
    std::weak_ptr<SearchBarControllerDelegate> delegate;
    std::shared_ptr<SearchBarHandle> searchBar;
};
