// The address-book pickers that share one cloud file: SelectContactBaseViewCtr shows the index with
// a check mark per row, searches it and turns a search that finds nothing into a hand-typed entry;
// SelectEmailViewController ("选择邮箱") shares to mail addresses, SelectTelViewController
// ("选择联系人") to mobile numbers. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAShareTasks.h"
#include "contacts/CheckContanctsTel.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
}

// The base runs the table, the search and the picks; a derived picker supplies the titles, the
// reading, the check of typed text and the confirm action through the virtual methods. Objects
// must be owned by a shared_ptr, since viewDidLoad calls shared_from_this.
class SelectContactBaseViewCtr : public CloudBaseController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::SearchBarDelegate {
public:
    SelectContactBaseViewCtr();
    ~SelectContactBaseViewCtr() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    // What a picker puts in.
    virtual std::optional<std::string> _getViewTitle() const { return std::nullopt; }
    // nullopt gives the button the text "确定" in the navigation bar's colours; a returned text is
    // shown on a blue background instead.
    virtual std::optional<std::string> _getRightItemTitle() const { return std::nullopt; }
    // Called by loadDataSource after it has started the spinner. An override that reads contacts
    // has to end in didReadContacts, which stops the spinner and reloads the table.
    virtual void _getDataSource() { setTheAllPersonArr(); }
    // Called only when a search found nobody; null means the text cannot stand as a recipient.
    virtual std::shared_ptr<PersonContact> createCustomPsrsonWithSearchItem(const std::string&) { return nullptr; }
    virtual void confirmAction() {}

    // Yes: index mode (reads the contacts first when none are loaded); no: search mode.
    void loadDataSource(bool index);
    void setTheAllPersonArr();
    void setBtnName(std::size_t count);
    static std::shared_ptr<PersonContact> getPerson(const ContactIndex& sections, std::size_t section, std::size_t row);
    void handleSearchForTerm(const std::string& text);
    // The callback of a reading: the sections become the list.
    void didReadContacts(const ContactIndex& index);

    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView&, std::int64_t section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
    std::int64_t tableViewSectionForSectionIndexTitle(platform::ui::TableView&, const std::string& title,
                                                      std::int64_t index) override;
    // Fixed for all rows in both modes, so heights need no lookup in the lists.
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 50;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    void searchBarTextDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;

    // The sections as last read; dataSource is the copy the table draws from.
    ContactIndex contactArr;
    // The people of contactArr in one flat list, the input of every search. It has to be rebuilt
    // whenever contactArr changes.
    PersonContactList allPersons;
    ContactIndex dataSource;         // index mode
    PersonContactList flatSource;    // search mode
    PersonContactList searchArr;
    // Holds at most one entry, made from the search text.
    PersonContactList customArr;
    // The picked people, without repeated pointers. Switching modes keeps them; viewDidLoad
    // empties them.
    PersonContactList selectArr;
    bool isSearch = false;
    // True once the first appearance has asked for the contacts.
    bool isFirstLoad = false;
    // The section last reached through the index strip, returned again for a letter that has no
    // section.
    std::size_t tIndex = 0;
    std::vector<std::string> idxArray;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<platform::ui::SearchBar> searchBar;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView;
    // Set, like bottomView, when the registered nib is built, so neither is usable before the view
    // has loaded.
    std::shared_ptr<platform::ui::TableView> dataTableView;
    std::shared_ptr<platform::ui::View> bottomView;

protected:
    std::shared_ptr<platform::ui::Button> getBarButton();
};

// Adds the sending to the base picker: confirmAction chooses the list, share makes the request,
// and shareFileResponse passes the outcome to showResult. The mobile picker inherits this whole
// path.
class SelectEmailViewController : public SelectContactBaseViewCtr, public CADelegateShareFile {
public:
    static constexpr std::int64_t kShareOverLimitedNumber = 6106;
    static constexpr std::int64_t kNoSuchUser = 2006;   // "NoSuchUser"

    void viewDidLoad() override;
    std::optional<std::string> _getViewTitle() const override { return "选择邮箱"; }
    void _getDataSource() override;
    std::shared_ptr<PersonContact> createCustomPsrsonWithSearchItem(const std::string& text) override;
    void confirmAction() override;

    // Has to be called before confirming, because share sends whatever fileId holds at that
    // moment.
    void setFileId(std::int64_t id) { fileId = id; }
    // These two fix the kind of recipient themselves and do not ask sharesToMobiles; an empty list
    // sends nothing.
    void shareEmailMemberList(const PersonContactList& list);
    void shareMobileMemberList(const PersonContactList& list);
    void shareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;
    // The outcome on the main thread (it moves itself there).
    void showResult(std::int64_t code, const std::string& reason = {});

    std::int64_t fileId = 0;

protected:
    // Asked by confirmAction to decide whether the numbers go out as mobile numbers or as mail
    // addresses.
    virtual bool sharesToMobiles() const { return false; }
    void share(const PersonContactList& list, bool mobiles);
};

// Replaces the title, the reader, the check of typed text and the kind of recipient; layout,
// confirming and results stay those of the mail picker.
class SelectTelViewController : public SelectEmailViewController {
public:
    std::optional<std::string> _getViewTitle() const override { return "选择联系人"; }
    void _getDataSource() override;
    std::shared_ptr<PersonContact> createCustomPsrsonWithSearchItem(const std::string& text) override;

protected:
    bool sharesToMobiles() const override { return true; }
};
