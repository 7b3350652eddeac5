// List workers for multi-select mode: they wrap a screen's own list worker and a selectable, show a
// row that may be ticked inside a container with a tick (or up to four icon ticks in a grid), and a
// section header whose section may be ticked inside a select-all header. Ticks go into the
// selectable and then to the delegate, also when the selectable refused them. Everything else is
// the wrapped worker's. Every row view that implements MutilSelectAware hears whether the mode
// applies to it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorker.h"

class MutilSelectBaseContainerCell;
class MutilSelectIconHeaderView;

class MultiSelectListWorker : public ListWorker {
public:
    virtual std::shared_ptr<MutilSelectBaseContainerCell> createSelectItemView(const IndexPath& indexPath) = 0;
};

class MultiSelectListWorkerDelegate {
public:
    virtual ~MultiSelectListWorkerDelegate() = default;
    virtual void onSelectItem(const IndexPath& indexPath, bool selected) = 0;
};

class MultiSelectIconListWorkerDelegate {
public:
    virtual ~MultiSelectIconListWorkerDelegate() = default;
    virtual void onSelectIconItem(const SelectIndex& icon, bool selected) = 0;
    virtual void onSelectSection(std::int64_t section, bool selected) = 0;
};

// Tells a row view that implements it whether multi-select mode applies to it.
void processEnableMutilSelect(const ViewPtr& view, bool enabled);

class MultiSelectBaseListWorker : public MultiSelectListWorker, public platform::Object {
public:
    MultiSelectBaseListWorker(std::shared_ptr<ListWorker> listWorker, std::shared_ptr<Selectable> selectable);

    std::shared_ptr<MutilSelectBaseContainerCell> createSelectItemView(const IndexPath& indexPath) override;
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const IndexPath& indexPath, const CellPtr& cell) override;
    std::optional<std::string> getItemId(const IndexPath& indexPath) override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    double heightForItem(const IndexPath& p) override { return listWorker_->heightForItem(p); }
    ViewPtr newHeaderViewInSection(std::int64_t s) override { return listWorker_->newHeaderViewInSection(s); }
    void updateSectionHeaderView(std::int64_t s, const ViewPtr& v) override { listWorker_->updateSectionHeaderView(s, v); }
    double heightForHeaderInSection(std::int64_t s) override { return listWorker_->heightForHeaderInSection(s); }
    ViewPtr newFooterViewInSection(std::int64_t s) override { return listWorker_->newFooterViewInSection(s); }
    void updateSectionFooterView(std::int64_t s, const ViewPtr& v) override { listWorker_->updateSectionFooterView(s, v); }
    double heightForFooterInSection(std::int64_t s) override { return listWorker_->heightForFooterInSection(s); }
    std::int64_t getSectionCount() override { return listWorker_->getSectionCount(); }
    std::int64_t getCountInSection(std::int64_t s) override { return listWorker_->getCountInSection(s); }
    ObjectPtr getItem(const IndexPath& p) override { return listWorker_->getItem(p); }
    std::optional<std::string> getHeaderIdInSection(std::int64_t s) override { return listWorker_->getHeaderIdInSection(s); }
    std::optional<std::string> getFooterIdInSection(std::int64_t s) override { return listWorker_->getFooterIdInSection(s); }

    const std::shared_ptr<ListWorker>& listWorker() const { return listWorker_; }
    const std::shared_ptr<Selectable>& selectable() const { return selectable_; }
    std::shared_ptr<MultiSelectListWorkerDelegate> selectDelegate() const { return selectDelegate_.lock(); }
    void setSelectDelegate(const std::shared_ptr<MultiSelectListWorkerDelegate>& d) { selectDelegate_ = d; }

protected:
    // Whether the row shows in a container.
    virtual bool showsContainer(const IndexPath& indexPath) { return selectable_->isSelectable(indexPath); }

private:
    std::shared_ptr<ListWorker> listWorker_;
    std::shared_ptr<Selectable> selectable_;
    std::weak_ptr<MultiSelectListWorkerDelegate> selectDelegate_;
};

class MultiSelectBaseIconListWorker : public MultiSelectBaseListWorker {
public:
    MultiSelectBaseIconListWorker(std::shared_ptr<ListWorker> listWorker, std::shared_ptr<BaseIconListSelectabel> selectable);

    // "LargeMutilSelectBaseIconContainerCell" on 4.7- and 5.5-inch phones, else "MutilSelectBaseIconContainerCell".
    std::shared_ptr<MutilSelectBaseContainerCell> createSelectItemView(const IndexPath& indexPath) override;
    virtual std::shared_ptr<MutilSelectIconHeaderView> createSelectHeaderView(std::int64_t section);
    void updateItem(const IndexPath& indexPath, const CellPtr& cell) override;
    ViewPtr newHeaderViewInSection(std::int64_t section) override;
    void updateSectionHeaderView(std::int64_t section, const ViewPtr& view) override;
    std::optional<std::string> getHeaderIdInSection(std::int64_t section) override;

    const std::shared_ptr<BaseIconListSelectabel>& iconSelectabel() const { return iconSelectabel_; }
    std::shared_ptr<MultiSelectIconListWorkerDelegate> iconSelectDelegate() const { return iconSelectDelegate_.lock(); }
    void setIconSelectDelegate(const std::shared_ptr<MultiSelectIconListWorkerDelegate>& d) { iconSelectDelegate_ = d; }

protected:
    bool showsContainer(const IndexPath& indexPath) override {
        return iconSelectabel_->isSelectableForCellIndexPath(indexPath);
    }
    // Sets the icon marks of a container for the row.
    virtual void updateIconMarks(MutilSelectBaseContainerCell& container, const IndexPath& indexPath);
    // What a container row reports an icon's tap through: the selectable and the delegate hear it.
    std::function<void(bool selected, std::int64_t position)> iconSelectBlock(const IndexPath& indexPath) const;
    // A row without icon marks: the list worker fills the cell, enabled as the selection state says.
    void updatePlainItem(const IndexPath& indexPath, const CellPtr& cell);

private:
    std::shared_ptr<BaseIconListSelectabel> iconSelectabel_;
    std::weak_ptr<MultiSelectIconListWorkerDelegate> iconSelectDelegate_;
};

// The grid of a cloud album: other containers and headers, and icons that may not be ticked show no mark.
class MultiSelectPhotoBaseIconListWorker : public MultiSelectBaseIconListWorker {
public:
    using MultiSelectBaseIconListWorker::MultiSelectBaseIconListWorker;

    std::shared_ptr<MutilSelectBaseContainerCell> createSelectItemView(const IndexPath& indexPath) override;
    std::shared_ptr<MutilSelectIconHeaderView> createSelectHeaderView(std::int64_t section) override;

protected:
    void updateIconMarks(MutilSelectBaseContainerCell& container, const IndexPath& indexPath) override;
};
