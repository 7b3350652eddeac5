#include "UI/CommonUI/GeneralStateCenter.h"

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/view.h"
#include "shell/base/CloudBaseController.h"

using platform::Interceptors;

namespace {

// The centre exists from start-up on, so that its interceptors see every switch.
const bool kInstalled = (GeneralStateCenter::instance(), true);

std::shared_ptr<BaseListSelectable> selfOf(BaseListSelectable& selectable) {
    return selectable.weak_from_this().lock();
}

std::shared_ptr<CustomSearchBarController> selfOf(CustomSearchBarController& controller) {
    return std::static_pointer_cast<CustomSearchBarController>(controller.weak_from_this().lock());
}

}  // namespace

GeneralStateCenter& GeneralStateCenter::instance() {
    static auto* center = new GeneralStateCenter();
    return *center;
}

GeneralStateCenter::GeneralStateCenter() {
    using Scope = Interceptors::Scope;
    Interceptors::install<void(BaseListSelectable&, bool)>(
        "BaseListSelectable", BaseListSelectable::kSetSelectedStateOperation, Scope::ClassAndSubclasses,
        [this](BaseListSelectable& self, bool state, const auto& next) {
            setCurrentSelectSelectState(selfOf(self), state);
            next(self, state);
        });
    Interceptors::install<void(CustomSearchBarController&)>(
        "CustomSearchBarController", CustomSearchBarController::kActiveOperation, Scope::ClassAndSubclasses,
        [this](CustomSearchBarController& self, const auto& next) {
            setCurrentSearchSearchState(selfOf(self), true);
            next(self);
        });
    Interceptors::install<void(CustomSearchBarController&)>(
        "CustomSearchBarController", CustomSearchBarController::kInActiveOperation, Scope::ClassAndSubclasses,
        [this](CustomSearchBarController& self, const auto& next) {
            setCurrentSearchSearchState(selfOf(self), false);
            next(self);
        });
    CloudBaseController::setInterfaceStateQuery([this] { return isSelectableState() || isSearchState(); });
}

void GeneralStateCenter::setCurrentSelectSelectState(const std::shared_ptr<BaseListSelectable>& selectable, bool state) {
    if (state)
        curSelectable_ = selectable;
    else if (curSelectable_.lock() == selectable)
        curSelectable_.reset();
}

void GeneralStateCenter::setCurrentSearchSearchState(const std::shared_ptr<CustomSearchBarController>& controller,
                                                     bool state) {
    if (state)
        searchBar_ = controller;
    else if (searchBar_.lock() == controller)
        searchBar_.reset();
}

bool GeneralStateCenter::isSelectableState() const {
    const auto selectable = curSelectable_.lock();
    return selectable && selectable->isSelectedState();
}

bool GeneralStateCenter::isSearchState() const {
    const auto controller = searchBar_.lock();
    return controller && controller->isSearchActive();
}

void GeneralStateCenter::resetState() {
    if (const auto controller = searchBar_.lock()) controller->resetState();
    if (const auto selectable = curSelectable_.lock()) {
        if (const auto bar = selectable->selectUi())
            if (const auto view = bar->getSelectView()) view->removeFromSuperview();
        selectable->setSelectedState(false);
    }
}
