// The contact picker that shares one cloud file: a search bar, the chosen contacts as a strip of
// chips, the indexed address book with check boxes, and a confirm button that sends the share.
// Phone kind, mail kind (isMail) and the hand-typed-number mode (isCustomContact), where only the
// numbers the search bar accepts can be chosen. ContactController embeds the list. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "CloudAPI/Classes/CAShareTasks.h"
#include "contacts/screens/ContactViewController.h"
#include "contacts/screens/LineLayoutController.h"
#include "contacts/screens/SearchBarController.h"
#include "shell/base/CloudBaseController.h"

class IconTitleConfirmViewController;

namespace platform::ui {
class Button;
}

// Reports picks in the embedded list to its host, which keeps the chosen set itself.
class ContactControllerDelegate {
public:
    virtual ~ContactControllerDelegate() = default;
    virtual void didSelectContact(const std::shared_ptr<PersonContact>& contact) = 0;
    virtual void didCancelSelectContact(const std::shared_ptr<PersonContact>& contact) = 0;
};

// What a host uses of an embedded contact list. Order matters: first the two mode setters, then
// getContantListView. Before that call there is no list, so ContactController ignores reloads and
// removals and its two getters return nullopt.
class ContactControllerInterface {
public:
    virtual ~ContactControllerInterface() = default;
    virtual std::shared_ptr<platform::ui::View> getContantListView() = 0;
    virtual void reloadData(bool reload) = 0;
    virtual void reloadSelectContacts(const PersonContactList& list) = 0;
    virtual std::optional<PersonContactList> getSetlectContacts() const = 0;
    virtual std::optional<ContactIndex> getAllContacts() const = 0;
    virtual void cancelSelectContact(const std::shared_ptr<PersonContact>& contact) = 0;
    virtual void removeAllData() = 0;
    virtual void SetIsCustomContact(bool custom) = 0;
    virtual void setisMailAddress(bool mail) = 0;
};

// Adapter between the list and its host: calls go down to contactViewController, and the list's
// add and remove events come back up through contactDelegate. It must be owned by a shared_ptr,
// since it hands itself to the list as delegate.
class ContactController : public ContactControllerInterface,
                          public ContactViewControllerDelegate,
                          public std::enable_shared_from_this<ContactController> {
public:
    static std::shared_ptr<ContactController> initContactController(std::optional<ContactIndex> sections,
                                                                   std::shared_ptr<PersonContact> selectContact);
    std::shared_ptr<platform::ui::View> getContantListView() override;
    void reloadData(bool reload) override;
    void reloadSelectContacts(const PersonContactList& list) override;
    std::optional<PersonContactList> getSetlectContacts() const override;
    std::optional<ContactIndex> getAllContacts() const override;
    void cancelSelectContact(const std::shared_ptr<PersonContact>& contact) override;
    void removeAllData() override;
    void SetIsCustomContact(bool custom) override { bIsCustomContact = custom; }
    void setisMailAddress(bool mail) override { bIsMailaddress = mail; }
    void addSelectObject(const std::shared_ptr<PersonContact>& contact) override;
    void removeSelectObject(const std::shared_ptr<PersonContact>& contact) override;

    // Sections handed to the list when it is built; the share screen passes nullopt.
    std::optional<ContactIndex> allController;
    std::shared_ptr<PersonContact> selectContact;
    bool bIsCustomContact = false;
    bool bIsMailaddress = false;
    // Null until getContantListView runs, and replaced by each further call.
    std::shared_ptr<ContactViewController> contactViewController;
    // Weak because the host owns this controller; a strong pointer back would keep both alive.
    std::weak_ptr<ContactControllerDelegate> contactDelegate;
};

// Connects the strip, the search bar and the list by acting as delegate for all of them, the list
// through ContactController. It must be owned by a shared_ptr, because it passes itself on with
// shared_from_this.
class ContactSelectViewController : public CloudBaseController,
                                    public CADelegateShareFile,
                                    public ContactControllerDelegate,
                                    public LineLayoutControllerDelegate,
                                    public SearchBarControllerDelegate {
public:
    // Failure code that gets the daily-limit message, whatever reason comes with it.
    static constexpr std::int64_t kShareOverLimitedNumber = 6106;
    static constexpr std::int64_t kNoSuchUser = 2006;   // "NoSuchUser"

    ContactSelectViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Read only when a share is sent, so it may be set until then. The three setters below are
    // different: their values go to the child controllers while the view loads.
    void setFileId(std::int64_t id) { fileId = id; }
    void setSelectObject(std::shared_ptr<PersonContact> contact) { selectObject = std::move(contact); }
    void setIsCustomContact(bool custom) { isCustomContact = custom; }
    void setIsMail(bool mail) { isMail = mail; }

    void createContactController();
    void createLineLayoutController();
    void createSearchBarController();
    void createRightItem();
    // Confirm: the alert without a chip, nothing while a share runs, else the share.
    virtual void rightBun();
    // Returns a copy of the list, so chips added or removed later do not change what the caller
    // holds.
    PersonContactList getSelectMember() const;
    // Ignores an empty list and does not look at bCanShare; that check is in rightBun.
    void shareMobileMemberList(const PersonContactList& list);
    void shareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;
    // The outcome on the main thread (it moves itself there).
    void showResult(std::int64_t code, const std::string& reason = {});
    void setBtnName(std::size_t count);
    void initMemberInfoView(const std::shared_ptr<PersonContact>& contact);

    void didSelectContact(const std::shared_ptr<PersonContact>& contact) override;
    void didCancelSelectContact(const std::shared_ptr<PersonContact>& contact) override;
    void handleTapGesture(const std::shared_ptr<PersonContact>& contact) override;
    void reloadSearchData(const PersonContactList& results) override;
    void reloadNoSearchKey() override;
    // Left empty because no state of this screen depends on the event.
    void searchBarNotEditResponse() override {}

    std::int64_t fileId = 0;
    // Optional contact passed to the list when it is built; viewDidLoad itself adds no chip for
    // it.
    std::shared_ptr<PersonContact> selectObject;
    bool isMail = false;
    bool isCustomContact = false;
    // False until the view has loaded and again while a share sent by rightBun is running.
    bool bCanShare = false;
    std::shared_ptr<ContactController> contactCtrl;
    std::shared_ptr<platform::ui::View> contactView;
    std::shared_ptr<LineLayoutController> lineLayoutCtrl;
    // Its hidden flag is also the record of whether the bar and the list are shifted down, so
    // after setup it should change only in showStrip; otherwise the offsets no longer match.
    std::shared_ptr<platform::ui::View> lineLayoutView;
    std::shared_ptr<SearchBarController> searchBarCtrl;
    // Second, non-owning reference to searchBarCtrl, set when that controller is created.
    std::weak_ptr<SearchBarController> currentSearchBarCtrl;
    // Null when the search controller supplies no view, so layout code has to check it.
    std::shared_ptr<platform::ui::View> tsearchBar;
    std::shared_ptr<platform::ui::Button> rightButton;
    // Created at the first tap on a chip and then reused, with icon, titles and callbacks replaced
    // at each opening.
    std::shared_ptr<IconTitleConfirmViewController> memberInfoView;

private:
    // Moves the search bar and the list by the strip's height and shows or hides the strip.
    void showStrip(bool shown);
};
