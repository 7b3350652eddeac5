// The process-wide record of the one list in multi-select mode and the one open search bar, so
// that the whole interface can leave both states at once. Main thread only (the instance is made
// safely from any thread).
#pragma once

#include <memory>

// What the centre asks of the list in multi-select mode.
class GeneralStateSelectable {
public:
    virtual ~GeneralStateSelectable() = default;
    // Takes the selection bar out of its superview.
    virtual void removeSelectView() = 0;
    virtual void setSelectedState(bool selected) = 0;
};

// What the centre asks of the open search bar.
class GeneralStateSearchBar {
public:
    virtual ~GeneralStateSearchBar() = default;
    // Closes the search overlay.
    virtual void resetState() = 0;
};

class GeneralStateCenter {
public:
    static GeneralStateCenter& instance();

    // Held weakly: a record empties itself when its screen goes.
    std::shared_ptr<GeneralStateSelectable> curSelectable() const { return curSelectable_.lock(); }
    void setCurSelectable(const std::shared_ptr<GeneralStateSelectable>& selectable) { curSelectable_ = selectable; }
    std::shared_ptr<GeneralStateSearchBar> searchBar() const { return searchBar_.lock(); }
    void setSearchBar(const std::shared_ptr<GeneralStateSearchBar>& searchBar) { searchBar_ = searchBar; }

    // Closes the recorded search bar (its record stays), takes the recorded list's selection bar
    // away and switches its multi-select mode off (its record goes). A part not recorded is skipped.
    void resetState();

    GeneralStateCenter(const GeneralStateCenter&) = delete;
    GeneralStateCenter& operator=(const GeneralStateCenter&) = delete;

private:
    GeneralStateCenter() = default;

    std::weak_ptr<GeneralStateSelectable> curSelectable_;
    std::weak_ptr<GeneralStateSearchBar> searchBar_;
};
