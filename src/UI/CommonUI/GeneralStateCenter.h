// The process-wide record of the one list in multi-select mode and the one open search overlay,
// so that the application frame's gestures stay off while either is on and the whole interface
// can leave both at once. Every switch of a selectable's mode and every opening and closing of a
// search overlay is recorded by interceptors that the centre installs when it is first used (at
// start-up). Main thread only (the instance is made safely from any thread).
#pragma once

#include <memory>

class BaseListSelectable;
class CustomSearchBarController;

class GeneralStateCenter {
public:
    static GeneralStateCenter& instance();

    // YES records the selectable (or controller), replacing the earlier one; NO clears the record
    // only when it holds that same one. Records are weak.
    void setCurrentSelectSelectState(const std::shared_ptr<BaseListSelectable>& selectable, bool state);
    void setCurrentSearchSearchState(const std::shared_ptr<CustomSearchBarController>& controller, bool state);
    // A recorded list is in multi-select mode; a recorded search overlay is open.
    bool isSelectableState() const;
    bool isSearchState() const;
    // Closes the recorded search overlay (its record stays), takes the recorded list's selection
    // bar away and switches its mode off (its record goes). The screens are not told.
    void resetState();

    std::shared_ptr<BaseListSelectable> curSelectable() const { return curSelectable_.lock(); }
    void setCurSelectable(const std::shared_ptr<BaseListSelectable>& selectable) { curSelectable_ = selectable; }
    std::shared_ptr<CustomSearchBarController> searchBar() const { return searchBar_.lock(); }
    void setSearchBar(const std::shared_ptr<CustomSearchBarController>& controller) { searchBar_ = controller; }

    GeneralStateCenter(const GeneralStateCenter&) = delete;
    GeneralStateCenter& operator=(const GeneralStateCenter&) = delete;

private:
    GeneralStateCenter();

    std::weak_ptr<BaseListSelectable> curSelectable_;
    std::weak_ptr<CustomSearchBarController> searchBar_;
};
