// The engine of contacts backup: backup ("C08"), cloud count ("C09") and restore ("C10") against
// the contacts service, the address-book work on the address-book thread, progress and results to
// one delegate (the backup screen), and each outcome as a toast through the installed presenter.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAContactsTasks.h"
#include "contacts/ABContactsManager.h"

class GCDTimer;

class UpdateContactViewDelegate {
public:
    virtual ~UpdateContactViewDelegate() = default;
    virtual void initUIState() {}
    // `type` of the answer: 0 restore, 1 backup, 2 cloud count.
    virtual void upDateContactView(std::shared_ptr<CAResContactInfo> /*info*/) {}
    virtual void searchContactResponse(std::shared_ptr<CAResContactInfo> /*info*/) {}
    // "processValue" (a float number, 0 to 1) and "finishFlag" (a boolean).
    virtual void upDateContactProcess(const platform::Dictionary& /*info*/) {}
};

// What the engine shows: installed by the screens library at start. Main thread.
struct ContactsPresenter {
    std::function<void(const std::string& message, bool success)> toast;
    // An alert with a title, a message, a cancel button (index 0) and another (index 1).
    std::function<void(const std::string& title, const std::string& message, const std::string& cancel,
                       const std::string& other, std::function<void(int index)> answer)>
        confirm;
};

class ContactManager : public CADelegateContactBackupInfo,
                       public CADelegateContactSearchInfo,
                       public CADelegateContactRecoverInfo,
                       public CDelegateContact,
                       public CDelegateContactsBackup,
                       public CDelegateContactsRecovery,
                       public std::enable_shared_from_this<ContactManager> {
public:
    enum Stage : std::int32_t { kConverting = 0, kUploading = 1, kRestoreRequested = 2, kWriting = 3 };
    enum Outcome : std::int32_t {
        kNothingToBackUp = 0, kBackedUp = 1, kBackupFailed = 2, kRestored = 3, kRestoreFailed = 4, kCountFailed = 5,
        kRestoreRefused = 6,   // the cards received do not match what the service announced: nothing removed
    };
    static constexpr std::size_t kChunkSize = 10240;
    static constexpr double kCleanDelaySeconds = 1.0;

    ~ContactManager() override;
    static ContactManager& instance();
    static void setPresenter(ContactsPresenter presenter);
    // Removes the card files of a backup or restore that a killed process left: at launch, before
    // any pass runs.
    static void removeLeftoverCardFiles();

    void searchContactInfo();
    void starBackupContaction();
    void starRecoveryContaction();

    double curProcessValue() const { return curProcessValue_; }
    std::int64_t remoteCount() const { return remoteCount_; }
    std::shared_ptr<UpdateContactViewDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<UpdateContactViewDelegate>& delegate);
    std::int32_t state() const { return state_; }
    std::int64_t contactNumber() const { return contactNumber_; }

    // From the API client.
    void contractBackupInfoResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) override;
    void updateProcessWithInteger(double written, double total) override;
    void contractContactSearchResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) override;
    void contractResCount(std::int64_t count) override;
    void contractResVcards(std::span<const std::uint8_t> vcards) override;
    void contractContactRecoverResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) override;
    // From the address-book thread.
    void contactsCount(std::uint64_t count, std::optional<platform::Date> lastDate) override;
    void backUpedContacts(std::int64_t number, const std::optional<std::string>& vCard) override;
    void backupSucessful() override;
    std::optional<bool> getContacts2ABPerson() override;
    void recoveryComplete(bool saved) override;
    // The answer to the empty-cloud question: 0 cancel, 1 confirm. Main thread.
    void alertViewClickedButtonAtIndex(int index);

    void upDatedNumber(std::int64_t number);
    void taskDidFinishedWithState(std::int32_t outcome);
    void cleanData();
    static std::int64_t getFileLengthWithPath(const std::string& path);
    static std::string backupFilePath();
    static std::string restoreFilePath();
    // Why the received restore file must not replace the address book: its whole cards (a
    // "BEGIN:VCARD" closed by an "END:VCARD") are not the announced count, or its MD5 is not the
    // one the service gave (empty: none given). None when it may.
    static std::optional<std::string> restoreRefusal(const std::string& path, std::int64_t count, const std::string& md5);
    // Back to idle with no delegate and no cloud count (sign-out and tests).
    void reset();

private:
    ContactManager();
    CAReqContactInfo getReqContactInfo(const std::string& type) const;
    void startUpload();
    void progress(double written, double total);
    void taskDidFinished(std::int32_t outcome);
    // Flushes the pass's file and posts the card's progress to the main thread (address-book thread).
    void postCard(std::int64_t number);

    std::weak_ptr<UpdateContactViewDelegate> delegate_;
    mutable std::mutex mutex_;   // the delegate, the answer and the progress
    std::atomic<std::int64_t> contactNumber_{0};
    std::atomic<std::int64_t> backUpFileLength_{0};
    std::atomic<std::int64_t> removeNumber_{0};
    std::shared_ptr<CAResContactInfo> recoveryRes_;
    bool recoveryFailed_ = false;   // the answer came with an error or a non-zero result
    std::string refusal_;           // why the last restore was refused (kRestoreRefused)
    std::atomic<double> curProcessValue_{0};
    std::atomic<std::int32_t> state_{kConverting};
    std::atomic<std::int64_t> remoteCount_{0};
    std::shared_ptr<GCDTimer> cleanTimer_;
    // Address-book thread only: the backup pass's open file and the percent its last update showed.
    class AppendFile;
    std::unique_ptr<AppendFile> backupFile_;
    int shownPercent_ = -1;
    std::int64_t lastCard_ = 0;     // the number of the pass's last card so far
    std::int64_t postedCard_ = 0;   // and of the last card whose update was posted
};
