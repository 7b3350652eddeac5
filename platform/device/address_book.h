// The device address book: people in a stable order with ids, kept in SQLite under the sandbox's
// Library (outside the app's data). Access follows the system's authorisation: 0 not determined,
// 1 restricted, 2 denied, 3 authorised. A request for access made while undetermined waits until
// the outside (the host or a test) answers it; the answer reaches the requester on a background
// thread, so a thread that blocks on it never needs the main thread. The device keeps the answer
// across launches.
//
// The app works on handles: each holds a copy of the book, takes additions and removals without
// saving them, and saves or reverts them as a whole. A change made outside the handle (another
// application: the host, a test, or another handle's save) drops the handle's unsaved changes and
// calls its change callbacks on the thread that created it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

class RunLoop;

// Labels of multi-value entries, as the platform names them.
inline constexpr const char* kAddressBookMobileLabel = "_$!<Mobile>!$_";
inline constexpr const char* kAddressBookHomeLabel = "_$!<Home>!$_";
inline constexpr const char* kAddressBookWorkLabel = "_$!<Work>!$_";
inline constexpr const char* kAddressBookMainLabel = "_$!<Main>!$_";
inline constexpr const char* kAddressBookOtherLabel = "_$!<Other>!$_";
inline constexpr const char* kAddressBookHomePageLabel = "_$!<HomePage>!$_";
inline constexpr const char* kAddressBookIPhoneLabel = "iPhone";
inline constexpr const char* kAddressBookHomeFAXLabel = "_$!<HomeFAX>!$_";
inline constexpr const char* kAddressBookWorkFAXLabel = "_$!<WorkFAX>!$_";
inline constexpr const char* kAddressBookPagerLabel = "_$!<Pager>!$_";
inline constexpr const char* kAddressBookManagerLabel = "_$!<Manager>!$_";
inline constexpr const char* kAddressBookAssistantLabel = "_$!<Assistant>!$_";
inline constexpr const char* kAddressBookSpouseLabel = "_$!<Spouse>!$_";

// Keys of address dictionaries.
inline constexpr const char* kAddressBookStreetKey = "Street";
inline constexpr const char* kAddressBookCityKey = "City";
inline constexpr const char* kAddressBookStateKey = "State";
inline constexpr const char* kAddressBookZIPKey = "ZIP";
inline constexpr const char* kAddressBookCountryKey = "Country";
// Keys and services of instant-message dictionaries.
inline constexpr const char* kAddressBookServiceKey = "service";
inline constexpr const char* kAddressBookUsernameKey = "username";
inline constexpr const char* kAddressBookServiceAIM = "AIM";
inline constexpr const char* kAddressBookServiceJabber = "Jabber";
inline constexpr const char* kAddressBookServiceMSN = "MSN";
inline constexpr const char* kAddressBookServiceYahoo = "Yahoo";
inline constexpr const char* kAddressBookServiceICQ = "ICQ";

inline constexpr std::int64_t kAddressBookInvalidRecordID = -1;

// The properties of a person.
enum class AddressBookProperty {
    FirstName, LastName, MiddleName, Prefix, Suffix, Nickname, FirstNamePhonetic, LastNamePhonetic,
    Organization, Department, JobTitle, Note,                     // text
    Birthday, CreationDate, ModificationDate,                     // dates
    Email, Phone, URL, RelatedNames,                              // multi-values of text
    Address, InstantMessage,                                      // multi-values of dictionaries
};

struct AddressBookPhone {
    std::string label;
    std::string number;   // as entered, formatting kept
};

// One entry of a multi-value: a label (may be empty) and a text or a dictionary of texts.
struct AddressBookLabeledValue {
    std::string label;
    Value value;
    friend bool operator==(const AddressBookLabeledValue&, const AddressBookLabeledValue&) = default;
};

struct AddressBookMultiValue {
    enum class Type { String, MultiString, MultiDictionary };
    Type type = Type::MultiString;
    std::vector<AddressBookLabeledValue> entries;
    // False (nothing appended) for an entry whose value does not fit the type.
    bool add(std::string label, Value value);
};

using AddressBookValue = std::variant<std::string, Date, AddressBookMultiValue>;

struct AddressBookPerson {
    std::int64_t id = kAddressBookInvalidRecordID;   // given by the book when added
    std::string lastName;
    std::string firstName;
    std::vector<AddressBookPhone> phones;
    std::string middleName, prefix, suffix, nickname, firstNamePhonetic, lastNamePhonetic;
    std::string organization, department, jobTitle, note;
    std::optional<Date> birthday;
    Date creationDate, modificationDate;
    std::vector<AddressBookLabeledValue> emails, urls, relatedNames;   // text values
    std::vector<AddressBookLabeledValue> addresses, instantMessages;  // dictionary values
    Data imageData;       // full size
    Data thumbnailData;

    // The name as the platform composes it: "First Last" for Latin names, "LastFirst" for others;
    // the one present when only one is; empty without either.
    std::string compositeName() const;

    // The property's value; none when it has none (an empty text or multi-value has none).
    std::optional<AddressBookValue> copyValue(AddressBookProperty property) const;
    // False when the value's kind does not fit the property (a text for a date, ...).
    bool setValue(AddressBookProperty property, const AddressBookValue& value);
    bool removeValue(AddressBookProperty property);
    // Image formats: 1 full size, 0 thumbnail. Empty data when there is none.
    Data copyImageData(int format) const;
    // Setting sets the full-size image (and drops a thumbnail made from an older one).
    bool setImageData(Data data);
    void removeImageData();
};

class AddressBookHandle;

class AddressBook {
public:
    enum Authorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    using AccessBlock = std::function<void(bool granted)>;

    // The device's book (created on first use, never destroyed).
    static AddressBook& shared();

    int authorizationStatus() const;
    // Authorised or refused at once when decided; otherwise kept until answerAccessRequest().
    void requestAccess(AccessBlock completion);

    // Everyone, in the book's order (by id); empty unless authorised.
    std::vector<AddressBookPerson> people() const;

    // A new handle over the book as it is now, bound to the calling thread (its run loop receives
    // the change callbacks). Without access it holds nobody and cannot save.
    std::shared_ptr<AddressBookHandle> createHandle();

    // --- The outside side: the host and tests. Each change reaches every handle as an outside change,
    // and so does the status turning authorised.
    // A decided status (not NotDetermined) also answers the pending requests: each completion runs on
    // a background thread.
    void setAuthorizationStatus(int status);
    // Decides the pending requests (and the status), as the user answering the prompt.
    void answerAccessRequest(bool granted);
    std::size_t pendingAccessRequests() const;
    // Requests for access made since the last resetAuthorization().
    std::size_t accessRequestCount() const;
    // Adds a person; its id.
    std::int64_t addPerson(AddressBookPerson person);
    // Adds them as another application would, in one change; their ids.
    std::vector<std::int64_t> importPeople(std::vector<AddressBookPerson> people);
    void removeAll();
    // Back to an undetermined status; a pending request is refused. The stored people stay.
    void resetAuthorization();
    // People stored, whatever the authorisation.
    std::size_t storedCount() const;

private:
    friend class AddressBookHandle;
    AddressBook() = default;
    std::string path() const;
    std::vector<AddressBookPerson> load() const;   // under mutex_
    // Writes a handle's changes; false when nothing could be written.
    bool write(const std::vector<std::int64_t>& removed, std::vector<AddressBookPerson*>& added,
               const std::vector<const AddressBookPerson*>& changed);
    void notifyHandles(const AddressBookHandle* except);

    // The owner's answer, which the device keeps across launches.
    int status() const;

    mutable std::mutex mutex_;
    std::vector<AccessBlock> pending_;
    std::size_t requests_ = 0;
    std::vector<std::weak_ptr<AddressBookHandle>> handles_;
};

// A copy of the book with unsaved changes. Used on the thread that created it.
class AddressBookHandle : public std::enable_shared_from_this<AddressBookHandle> {
public:
    using ChangeCallback = std::function<void()>;

    std::vector<AddressBookPerson> people() const { return people_; }
    std::size_t personCount() const { return people_.size(); }
    std::optional<AddressBookPerson> personWithRecordID(std::int64_t id) const;

    // Adds the person (given a provisional id, written back); false without access.
    bool addRecord(AddressBookPerson& person);
    bool removeRecord(std::int64_t id);
    // Replaces the stored fields of the person with that id; false when it is not in the handle.
    bool updateRecord(const AddressBookPerson& person);
    bool hasUnsavedChanges() const { return unsaved_; }
    // Writes the changes; false (they stay unsaved) without access or when the store refuses them.
    bool save();
    // Drops the unsaved changes: the handle holds the book as stored.
    void revert();

    // Called on the handle's thread after an outside change; the token removes it.
    int registerExternalChangeCallback(ChangeCallback callback);
    void unregisterExternalChangeCallback(int token);

private:
    friend class AddressBook;
    AddressBookHandle(AddressBook& book, std::shared_ptr<RunLoop> owner) : book_(book), owner_(std::move(owner)) {}
    void outsideChange();

    AddressBook& book_;
    std::shared_ptr<RunLoop> owner_;
    std::vector<AddressBookPerson> people_;
    std::vector<std::int64_t> removed_;
    std::vector<std::int64_t> changed_;
    std::int64_t nextProvisionalId_ = -2;
    bool unsaved_ = false;
    std::map<int, ChangeCallback> callbacks_;
    int nextToken_ = 1;
};

}  // namespace platform
