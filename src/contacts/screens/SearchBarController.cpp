/*
 * Makes a search bar through one process-wide maker, then passes commands down to it and its
 * results up to the delegate. Until getSearchBarView has made a bar, commands do nothing; events
 * are dropped once the delegate is gone.
 */
#include "contacts/screens/SearchBarController.h"

#include <mutex>

#include "platform/ui/view_controller.h"

namespace {

std::mutex& makerMutex() {
    // Allocated once and not destroyed, so it stays usable while other statics are torn down.
    static auto* const mutex = new std::mutex();
    return *mutex;
}

SearchBarController::Maker& makerSlot() {
    static auto* const maker = new SearchBarController::Maker();
    return *maker;
}

}  // namespace

void SearchBarController::setSearchBarMaker(Maker maker) {
    std::lock_guard lock(makerMutex());
    makerSlot() = std::move(maker);
}

std::shared_ptr<SearchBarController> SearchBarController::initSearchBarController() {
    return std::make_shared<SearchBarController>();
}

std::shared_ptr<platform::ui::View> SearchBarController::getSearchBarView() {
    Maker maker;
    {
        // The maker is copied under the lock and runs after its release, so it may call
        // setSearchBarMaker without deadlocking.
        std::lock_guard lock(makerMutex());
        maker = makerSlot();
    }
    if (!maker) return nullptr;
    // The flags are copied now, so later setter calls do not reach this bar.
    searchBar = maker(SearchBarOptions{bCanEnitSearch, bIsCustomContact, bIsMailaddress}, weak_from_this());
    return searchBar ? searchBar->controller()->view() : nullptr;
}

void SearchBarController::setSearchCursor() {
    if (searchBar) searchBar->resignSearchField();
}

void SearchBarController::activateSearchField() {
    if (searchBar) searchBar->activateSearchField();
}

void SearchBarController::SetSearchKeyEmpty() {
    if (searchBar) searchBar->SetSearchKeyEmpty();
}

void SearchBarController::HasDataUpdate(const PersonContactList& results) {
    if (const auto owner = delegate.lock()) owner->reloadSearchData(results);
}

void SearchBarController::NotDataUpdate() {
    if (const auto owner = delegate.lock()) owner->reloadNoSearchKey();
}

void SearchBarController::searchPushViewController() {
    if (const auto owner = delegate.lock()) owner->searchBarNotEditResponse();
}
