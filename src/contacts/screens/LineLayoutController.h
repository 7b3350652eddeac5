// The strip of chips showing the chosen contacts above a picker's list: LineLayoutViewController
// shows them (96 by 30 items in one scrolling line, LineLayout) and reports taps; LineLayoutController
// makes the strip and passes commands down and taps up. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "contacts/CheckContanctsTel.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
}

class LineLayoutDelegate {
public:
    virtual ~LineLayoutDelegate() = default;
    virtual void handleTapGesture(const std::shared_ptr<PersonContact>& contact) = 0;
};

using LineLayoutControllerDelegate = LineLayoutDelegate;

class LineLayoutControllerInterface {
public:
    virtual ~LineLayoutControllerInterface() = default;
    virtual std::shared_ptr<platform::ui::View> getLineLayoutView() = 0;
    virtual void addContact(const std::shared_ptr<PersonContact>& contact) = 0;
    virtual void removeContact(const std::shared_ptr<PersonContact>& contact) = 0;
    virtual std::optional<PersonContactList> getLineInContact() const = 0;
};

// Items 96 by 30 in one horizontal line, 8 apart, inset 8 left and right.
class LineLayout : public platform::ui::CollectionViewFlowLayout {
public:
    LineLayout();
};

class LineCell : public platform::ui::CollectionViewCell {
public:
    LineCell();
    std::shared_ptr<platform::ui::Label> label;
};

class LineLayoutViewController : public platform::ui::ViewController,
                                 public platform::ui::CollectionViewDataSource,
                                 public platform::ui::CollectionViewDelegate {
public:
    static std::shared_ptr<LineLayoutViewController> initLineLayoutWithFrame(const platform::Rect& frame);
    void loadView() override;
    void viewDidLoad() override;

    // Appends a chip unless one has the same number; none does nothing.
    void addMember(const std::shared_ptr<PersonContact>& contact);
    // Removes the first chip with the same name.
    void removeMember(const std::shared_ptr<PersonContact>& contact);
    const PersonContactList& getLineInObject() const { return selectArr; }
    // The chip's text: the name, or the number for a hand-typed entry or a blank name.
    static std::string chipText(const PersonContact& contact);
    unsigned supportedInterfaceOrientations() const override;

    std::int64_t collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, std::int64_t) override {
        return static_cast<std::int64_t>(selectArr.size());
    }
    std::shared_ptr<platform::ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                                const platform::ui::IndexPath& indexPath) override;

    PersonContactList selectArr;
    std::shared_ptr<platform::ui::CollectionView> collectionView;
    std::weak_ptr<LineLayoutDelegate> delegate;

private:
    platform::Rect frame_;
};

class LineLayoutController : public LineLayoutControllerInterface,
                             public LineLayoutDelegate,
                             public std::enable_shared_from_this<LineLayoutController> {
public:
    static std::shared_ptr<LineLayoutController> initLineLayoutController();
    // A new, empty strip 320 by 50 that replaces the previous one; its view.
    std::shared_ptr<platform::ui::View> getLineLayoutView() override;
    void addContact(const std::shared_ptr<PersonContact>& contact) override;
    void removeContact(const std::shared_ptr<PersonContact>& contact) override;
    std::optional<PersonContactList> getLineInContact() const override;
    void handleTapGesture(const std::shared_ptr<PersonContact>& contact) override;

    std::shared_ptr<LineLayoutViewController> lineLayoutView;
    std::weak_ptr<LineLayoutControllerDelegate> delegate;
};
