/*
 * Moves contacts between the address book and a cloud service through two temporary card files,
 * driven by callbacks from ABContactsManager and CloudAPI. A backup counts the people, appends
 * each converted card to one file and then streams that file as the upload. A restore gathers the
 * received bytes in the other file, checks them, and only then lets the book be emptied and
 * rewritten. state_ names the stage and decides how progress() turns raw numbers into a fraction,
 * so it is set before a stage reports. A pass that succeeds, fails or is refused ends in
 * taskDidFinished() on the main thread.
 */
#include "contacts/ContactManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DataAdditions.h"
#include "CmnLib/EncryptFun.h"
#include "CmnLib/GCDTimer.h"
#include "account/UserManager.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"

namespace {

// Converting fills the first 0.3 of a backup's progress and uploading the other 0.7; a restore
// stands at 0.1 once requested and writing fills the other 0.9. The two parts of a pass have to
// add up to 1, so changing one means changing its partner.
constexpr float kConvertShare = 0.3f;
constexpr float kUploadShare = 0.7f;
constexpr float kWriteShare = 0.9f;
constexpr double kRequestedProgress = 0.1;
// Upload and writing progress stops at this value; the end of a pass is told by its outcome, not
// by the progress number reaching 1.
constexpr double kMostBeforeEnd = 0.99;
constexpr std::string_view kCardEnd = "END:VCARD";

// One presenter for the whole process, with empty functions until setPresenter() runs. Callers
// test a function before using it, because calling an empty std::function throws.
ContactsPresenter& presenter() {
    static ContactsPresenter installed;
    return installed;
}

// The backup file as the body's card stream.
class BackupFileStream : public APICustomInputStreamBase {
public:
    explicit BackupFileStream(const std::string& path) : in_(path, std::ios::binary) {}

protected:
    std::int64_t _read(std::span<std::uint8_t> buffer) override {
        // The last short read sets both eof and fail but still returns its bytes, and the call
        // after it gets 0 for the end. A file that did not open has failed without eof and gives
        // -1.
        if (!in_) return in_.eof() ? 0 : -1;
        in_.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        return static_cast<std::int64_t>(in_.gcount());
    }

private:
    std::ifstream in_;
};

// The percent the screen shows for the converting stage after `number` of `total` cards.
int percentShown(std::int64_t number, std::int64_t total) {
    // An empty total divides by 1 instead of 0. The result is cut to a whole number: card 50 of
    // 200 gives 0.25 * 0.3 * 100 = 7.5, shown as 7.
    const double ratio = static_cast<double>(number) / static_cast<double>(total == 0 ? 1 : total);
    return static_cast<int>(static_cast<float>(ratio * kConvertShare) * 100);
}

// The file is opened and closed within each call, so no descriptor is held between the pieces of a
// download that may arrive far apart.
bool appendToFile(const std::string& path, const void* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// A new empty file only its owner may read: the cards it will hold are the user's contacts.
bool makeEmptyFile(const std::string& path) {
    // The old file has to go first because O_EXCL refuses an existing path. Creating the file anew
    // is also what makes the 0600 mode apply: open() leaves the mode of an existing file as it
    // was.
    platform::fs::removeItem(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

// A file held open for appending, its appends gathered into writes of up to 64 KiB at its end;
// flush() and closing write what is gathered.
class ContactManager::AppendFile {
public:
    explicit AppendFile(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600)) {
        pending_.reserve(kGathered);
    }
    ~AppendFile() {
        flush();
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time and write the same gathered bytes
    // twice.
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    void append(std::string_view bytes) {
        pending_.append(bytes);
        // The size is tested after the bytes are added, so a card is not split between two
        // flushes, and one larger than 64 KiB goes out whole at once.
        if (pending_.size() >= kGathered) flush();
    }
    // True only when every gathered byte reached an open file. write() may take fewer bytes than
    // offered, so the loop moves on by what was taken: of 70000 bytes, a first write of 65536
    // leaves 4464 for the next turn. The gathered bytes are cleared in either case.
    bool flush() {
        const char* bytes = pending_.data();
        std::size_t size = pending_.size();
        while (fd_ >= 0 && size > 0) {
            const ssize_t done = ::write(fd_, bytes, size);
            // A signal can interrupt the call before a byte is taken; that is no failure, and the
            // same bytes are offered again.
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) break;
            bytes += done;
            size -= static_cast<std::size_t>(done);
        }
        pending_.clear();
        return fd_ >= 0 && size == 0;
    }

private:
    static constexpr std::size_t kGathered = 64 * 1024;
    int fd_;
    std::string pending_;
};

namespace {

// On the main thread the work is done before this returns; from another thread it is only queued,
// so callers must not count on its effects afterwards.
void onMain(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread()) fn();
    else platform::DispatchQueue::main()->async(std::move(fn));
}

}  // namespace

ContactManager::ContactManager() = default;
ContactManager::~ContactManager() = default;

ContactManager& ContactManager::instance() {
    // The instance has to be owned by a shared_ptr because its methods call shared_from_this().
    // The constructor is private, which rules out std::make_shared.
    static const auto shared = std::shared_ptr<ContactManager>(new ContactManager());
    return *shared;
}

void ContactManager::setPresenter(ContactsPresenter installed) { presenter() = std::move(installed); }

std::shared_ptr<UpdateContactViewDelegate> ContactManager::delegate() const {
    std::lock_guard lock(mutex_);
    // The caller gets a strong reference, so the receiver stays alive during the call made on it.
    // That call happens after the mutex is released, which lets the receiver call back into this
    // class without a deadlock.
    return delegate_.lock();
}

void ContactManager::setDelegate(const std::shared_ptr<UpdateContactViewDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

std::string ContactManager::backupFilePath() { return platform::fs::join(platform::Sandbox::tmp(), "contacts.temp"); }
std::string ContactManager::restoreFilePath() { return platform::fs::join(platform::Sandbox::tmp(), "recovery.temp"); }

void ContactManager::removeLeftoverCardFiles() {
    for (const auto& path : {backupFilePath(), restoreFilePath()}) platform::fs::removeItem(path);
}

std::int64_t ContactManager::getFileLengthWithPath(const std::string& path) {
    // A path that cannot be examined has length 0, so callers cannot tell a missing file from an
    // empty one.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

CAReqContactInfo ContactManager::getReqContactInfo(const std::string& type) const {
    // The fields common to the three requests, which differ here only in their type; startUpload()
    // adds the card stream, its length and the count.
    CAReqContactInfo request;
    request.type = type;
    request.source = 1;
    request.appMark = "3002";
    request.account = EncryptFun::doCipher(UserManager::getSavedLoginName().value_or(""), EncryptFun::accountCipherKey(),
                                           EncryptFun::kEncrypt);
    request.enc = "utf-8";
    return request;
}

void ContactManager::reset() {
    // setDelegate() takes mutex_ itself, and the mutex is not recursive, so this call has to come
    // before the lock taken further down.
    setDelegate(nullptr);
    if (cleanTimer_) cleanTimer_->invalidate();
    contactNumber_ = 0;
    curProcessValue_ = 0;
    remoteCount_ = 0;
    state_ = kConverting;
    std::lock_guard lock(mutex_);
    recoveryRes_.reset();
    recoveryFailed_ = false;
}

// --- Cloud count.

void ContactManager::searchContactInfo() { CloudAPI::instance().searchContactInfo(getReqContactInfo("C09"), shared_from_this()); }

void ContactManager::contractContactSearchResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) {
    // Set before the error check, so an answer without info leaves 0 rather than the count of an
    // earlier search.
    remoteCount_ = info ? info->count : 0;
    if (error.code != 0 || !info) {
        taskDidFinishedWithState(kCountFailed);
        return;
    }
    info->type = 2;
    if (auto receiver = delegate()) receiver->searchContactResponse(info);
}

// --- Backup.

void ContactManager::starBackupContaction() {
    // The numbers and the stage are put back before the count is asked for: upDatedNumber() drops
    // updates in any stage but kConverting, so a stage left by an earlier pass would silence this
    // one.
    contactNumber_ = 0;
    curProcessValue_ = 0;
    state_ = kConverting;
    // Cards are appended to this file, so it must start empty or the upload would also carry the
    // cards of an earlier pass.
    makeEmptyFile(backupFilePath());
    ABContactsManager::instance().getContactCount(shared_from_this());
}

void ContactManager::contactsCount(std::uint64_t count, std::optional<platform::Date>) {
    // Kept before any card is converted, as it is the total for the converting progress and later
    // the count sent with the upload. An empty book ends the pass here, so no upload is made for
    // it.
    contactNumber_ = static_cast<std::int64_t>(count);
    if (count == 0) {
        taskDidFinishedWithState(kNothingToBackUp);
        return;
    }
    ABContactsManager::instance().ABPerson2vCard(shared_from_this());
}

// Called for each person read. The card is gathered first and the progress decided after it. With
// 1000 people one percent spans about 33 cards, so some 30 updates are posted instead of 1000.
void ContactManager::backUpedContacts(std::int64_t number, const std::optional<std::string>& vCard) {
    // The pass opens its file at its first card and keeps it until its end, gathering the cards
    // into large writes: every card a progress update counts is in the file when it is posted.
    if (number == 1 || !backupFile_) backupFile_ = std::make_unique<AppendFile>(backupFilePath());
    // A person that did not convert is left out; the count sent stays the people read.
    if (vCard) backupFile_->append(CmnFunc::URLEncode(*vCard));
    // The screen shows whole percents: a card that leaves them where they are posts nothing, the
    // pass's last card always does. A card past the count (none taken, or the book grew after it)
    // moves no percent: the pass's end posts the last one, not each such card with a write of its own.
    const std::int64_t total = contactNumber_.load();
    if (number == 1) {
        // No card shows -1 percent, so the first card differs from it and is posted even when it
        // shows 0.
        shownPercent_ = -1;
        postedCard_ = 0;
    }
    // Recorded ahead of the early returns, so backupSucessful() can tell that cards came after the
    // last posted one.
    lastCard_ = number;
    if (number > total) return;
    const int shown = percentShown(number, total);
    if (shown == shownPercent_ && number < total) return;
    shownPercent_ = shown;
    postCard(number);
}

void ContactManager::postCard(std::int64_t number) {
    postedCard_ = number;
    if (backupFile_) backupFile_->flush();
    // The queued block holds a strong reference, which keeps the manager alive until the update
    // has run.
    auto self = shared_from_this();
    platform::DispatchQueue::main()->async([self, number] { self->upDatedNumber(number); });
}

void ContactManager::upDatedNumber(std::int64_t number) {
    // A card's update that arrives after the upload began is late: the stage stays where it is.
    if (state_ != kConverting) return;
    updateProcessWithInteger(static_cast<double>(number), static_cast<double>(contactNumber_));
}

void ContactManager::backupSucessful() {
    // Covers cards past the count. If 10 people were counted but 12 read, card 10 was posted and
    // 11 and 12 were not; posting 12 here flushes them, and progress() caps the ratio at 1.
    if (lastCard_ > postedCard_) postCard(lastCard_);
    lastCard_ = postedCard_ = 0;
    // Closing writes the last gathered cards. It has to happen before startUpload() measures the
    // file, or the length sent would be too short.
    backupFile_.reset();
    // The cards' progress is queued on the main thread: the upload starts behind it there, so no
    // card's progress comes after the upload's and none is dropped as late.
    auto self = shared_from_this();
    platform::DispatchQueue::main()->async([self] { self->startUpload(); });
}

void ContactManager::startUpload() {
    CAReqContactInfo request = getReqContactInfo("C08");
    const std::string path = backupFilePath();
    request.vcardCount = contactNumber_.load();
    request.vcards = std::make_shared<BackupFileStream>(path);
    // The length is both announced to the service and kept as the divisor for the upload's
    // progress, so it is stored before the stage changes.
    backUpFileLength_ = getFileLengthWithPath(path);
    request.vcardsLength = backUpFileLength_.load();
    // Set before the request is made, because progress reported during the upload would otherwise
    // be scaled as converting.
    state_ = kUploading;
    CloudAPI::instance().backupContactInfo(request, shared_from_this());
}

void ContactManager::contractBackupInfoResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) {
    // An error code, a missing answer and an answer with a non-zero result are all treated as the
    // same failure.
    if (error.code != 0 || !info || info->result != 0) {
        taskDidFinishedWithState(kBackupFailed);
        return;
    }
    taskDidFinishedWithState(kBackedUp);
    info->type = 1;
    if (auto receiver = delegate()) receiver->upDateContactView(info);
}

// --- Restore.

void ContactManager::starRecoveryContaction() {
    // Received pieces are appended, so the file must be empty before the request can bring the
    // first one.
    makeEmptyFile(restoreFilePath());
    {
        // The answer of an earlier restore is dropped, since recoveryComplete() would otherwise
        // judge this pass by it.
        std::lock_guard lock(mutex_);
        recoveryRes_.reset();
        recoveryFailed_ = false;
    }
    contactNumber_ = 0;
    removeNumber_ = 0;
    curProcessValue_ = 0;
    CloudAPI::instance().recoveryContactInfo(getReqContactInfo("C10"), shared_from_this());
    state_ = kRestoreRequested;
    // The two numbers do not matter here: for kRestoreRequested progress() reports the fixed 0.1.
    updateProcessWithInteger(0, 0);
}

void ContactManager::contractResVcards(std::span<const std::uint8_t> vcards) {
    // A piece may end in the middle of a card. Nothing is parsed here; the whole file is scanned
    // once the answer has arrived.
    appendToFile(restoreFilePath(), vcards.data(), vcards.size());
}

// This count is the total that the writing stage divides by.
void ContactManager::contractResCount(std::int64_t count) { removeNumber_ = count; }

void ContactManager::contractContactRecoverResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) {
    const bool failed = error.code != 0 || !info || info->result != 0;
    {
        // Stored before either path below, because recoveryComplete() chooses its outcome from
        // these two fields.
        std::lock_guard lock(mutex_);
        recoveryRes_ = info;
        recoveryFailed_ = failed;
    }
    if (failed) {
        recoveryComplete(false);
        return;
    }
    // A damaged or cut backup must not replace the book: checked before anyone is removed.
    if (auto refusal = restoreRefusal(restoreFilePath(), info->count, info->md5)) {
        {
            std::lock_guard lock(mutex_);
            refusal_ = std::move(*refusal);
        }
        taskDidFinishedWithState(kRestoreRefused);
        return;
    }
    ABContactsManager::instance().vCard2ABPerson(shared_from_this());
}

std::optional<std::string> ContactManager::restoreRefusal(const std::string& path, std::int64_t count,
                                                          const std::string& md5) {
    constexpr std::string_view kCardBegin = "BEGIN:VCARD";
    // The digest and the card count are taken in one reading, piece by piece, so memory use does
    // not grow with the backup. A file that does not open yields no cards and is then judged by
    // the checks at the end.
    std::ifstream in(path, std::ios::binary);
    platform::crypto::Md5 digest;
    std::int64_t cards = 0;
    bool open = false;
    std::string window;   // the unread tail of the piece before (too short to hold a mark), then this piece
    std::vector<char> piece(kChunkSize);
    // The last piece is usually short, which makes read() fail; its bytes still have to be
    // handled, hence the test of gcount().
    while (in && (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)) {
        const std::string_view got(piece.data(), static_cast<std::size_t>(in.gcount()));
        digest.update(platform::crypto::bytesOf(got));
        window.append(got);
        std::size_t at = 0;
        for (;;) {
            const auto begin = window.find(kCardBegin, at);
            const auto end = window.find(kCardEnd, at);
            if (begin == std::string::npos && end == std::string::npos) break;
            // npos is the largest value of its type, so when only one mark is left this comparison
            // still picks the one that exists. An end mark counts only after a begin mark: a stray
            // END:VCARD adds nothing, and two begins before one end count as one card.
            if (begin < end) {
                open = true;
                at = begin + kCardBegin.size();
            } else {
                if (open) ++cards;
                open = false;
                at = end + kCardEnd.size();
            }
        }
        // Keeps at most the last 10 unread bytes, enough for a mark cut by the piece's edge. With
        // 10240 bytes in the window and at = 10200, 40 are unread and 10 stay; with at = 10235
        // only 5 stay. A mark already counted lies before at and cannot be found again.
        window.erase(0, window.size() - std::min(window.size() - at, kCardBegin.size() - 1));
    }
    // bad() means a real read error. Reaching the end of the file sets only eof and fail, so a
    // normal end passes.
    if (in.bad()) return "云端名片恢复失败：收到的名片无法读取，本机联系人未改动";
    if (!md5.empty()) {
        // The two digests are compared as text, so the letter case of the service's value has to
        // match what toHexString() gives.
        if (toHexString(digest.finish()) != md5)
            return "云端名片恢复失败：收到的名片与云端备份的校验值不符，本机联系人未改动";
    }
    // More cards than announced refuse the restore just as fewer do.
    if (cards != count) {
        char text[192];
        std::snprintf(text, sizeof text, "云端名片恢复失败：云端备份应有%ld条名片，收到完整的%ld条，本机联系人未改动",
                      static_cast<long>(count), static_cast<long>(cards));
        return std::string(text);
    }
    return std::nullopt;
}

std::optional<bool> ContactManager::getContacts2ABPerson() {
    auto& book = ABContactsManager::instance();
    contactNumber_ = 0;
    // The book is emptied before the first card is written. This is reached only after
    // restoreRefusal() has accepted the file.
    book.removeAllRecord();
    const std::string path = restoreFilePath();
    const std::int64_t size = getFileLengthWithPath(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> chunk(kChunkSize);
    bool anyWritten = false;
    // The offset advances by whole chunks even when the last read is short: 25000 bytes are read
    // at 0, 10240 and 20480, the last time 4520 bytes.
    for (std::int64_t offset = 0; offset < size && in; offset += static_cast<std::int64_t>(kChunkSize)) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        // A card cut by the chunk's edge stays in the buffer until the next chunk completes it.
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + in.gcount());
        for (;;) {
            const auto end = std::search(buffer.begin(), buffer.end(), kCardEnd.begin(), kCardEnd.end());
            if (end == buffer.end()) break;
            const auto cardEnd = end + static_cast<std::ptrdiff_t>(kCardEnd.size());
            std::vector<std::uint8_t> card(buffer.begin(), cardEnd);
            // The zero byte marks the end of the card's text, the same mark vCard2ABPersonData()
            // looks for.
            card.push_back(0);
            // Erasing invalidates the iterators found above, so the card is copied out first and
            // the next search begins anew.
            buffer.erase(buffer.begin(), cardEnd);
            ++contactNumber_;
            // A card that cannot be written is skipped; the scan goes on.
            if (book.writeVCard2ABPerson(card)) anyWritten = true;
        }
        // Progress is reported once for each chunk, not for each card.
        state_ = kWriting;
        updateProcessWithInteger(static_cast<double>(contactNumber_), static_cast<double>(removeNumber_));
    }
    return anyWritten;
}

void ContactManager::recoveryComplete(bool saved) {
    // The answer is copied out under the lock so that the delegate and the presenter are called
    // without it.
    std::shared_ptr<CAResContactInfo> answer;
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        answer = recoveryRes_;
        failed = recoveryFailed_;
    }
    if (saved && answer && answer->count >= 1 && answer->result == 0 && !failed) {
        answer->type = 0;
        if (auto receiver = delegate()) receiver->upDateContactView(answer);
        taskDidFinishedWithState(kRestored);
        return;
    }
    // An empty cloud backup writes no card, so saved does not tell it from a failure; the count
    // does. The user decides before the emptied book is saved.
    if (answer && answer->count == 0 && !failed) {
        auto self = shared_from_this();
        onMain([self] {
            // With no way to ask, the question counts as cancelled and the local contacts are
            // kept.
            if (!presenter().confirm) {
                self->alertViewClickedButtonAtIndex(0);
                return;
            }
            presenter().confirm("提示", "您的云端联系人为零，恢复将导致本机联系人数据为零,确认执行?", "取消", "确定",
                                [self](int index) { self->alertViewClickedButtonAtIndex(index); });
        });
        return;
    }
    // Nothing of a failed restore may be saved later: the removals and additions are dropped.
    ABContactsManager::instance().revertContact();
    taskDidFinishedWithState(kRestoreFailed);
}

void ContactManager::alertViewClickedButtonAtIndex(int index) {
    auto self = shared_from_this();
    // Only index 1 confirms; any other index drops the pending removals.
    if (index != 1) {
        ABContactsManager::instance().revertContact();
        cleanData();
        return;
    }
    ABContactsManager::instance().performOnWorker([self] {
        ABContactsManager::instance().saveContact();
        // The result is reported only after the save has run, and on the main thread, where the
        // screen is updated.
        platform::DispatchQueue::main()->async([self] {
            std::shared_ptr<CAResContactInfo> answer;
            {
                std::lock_guard lock(self->mutex_);
                answer = self->recoveryRes_;
            }
            if (answer) {
                answer->type = 0;
                if (auto receiver = self->delegate()) receiver->upDateContactView(answer);
            }
            self->taskDidFinishedWithState(kRestored);
        });
    }, false);
}

// --- Progress and outcome.

void ContactManager::updateProcessWithInteger(double written, double total) { progress(written, total); }

void ContactManager::progress(double written, double total) {
    double value = 0;
    {
        std::lock_guard lock(mutex_);
        // A total of 0 is replaced by 1, so a missing count gives a usable number instead of a
        // division by zero.
        const double ratio = written / (total == 0 ? 1 : total);
        value = curProcessValue_;
        switch (state_.load()) {
            case kConverting: value = std::min(ratio, 1.0) * kConvertShare; break;   // past an old count: the whole share
            case kUploading: {
                // Uploading divides by the file's length, not by the total passed in. With 500000
                // of 2000000 bytes written the value is 0.3 + 0.25 * 0.7 = 0.475.
                const double length = backUpFileLength_ == 0 ? 1 : static_cast<double>(backUpFileLength_);
                value = 0.3 + written / length * kUploadShare;
                // The single-precision shares leave a whole pass just under 1: capped too.
                if (value > kMostBeforeEnd) value = kMostBeforeEnd;
                break;
            }
            case kRestoreRequested: value = kRequestedProgress; break;
            case kWriting:
                // With 50 of 200 cards written the value is 0.1 + 0.25 * 0.9 = 0.325.
                value = kRequestedProgress + ratio * kWriteShare;
                if (value > kMostBeforeEnd) value = kMostBeforeEnd;
                break;
            default: break;
        }
        curProcessValue_ = value;
    }
    // delegate() locks the same mutex, so the block above has to release it first.
    if (auto receiver = delegate())
        receiver->upDateContactProcess(platform::Dictionary{{"processValue", platform::Value(static_cast<double>(static_cast<float>(value)))},
                                                            {"finishFlag", platform::Value(false)}});
}

void ContactManager::taskDidFinishedWithState(std::int32_t outcome) {
    auto self = shared_from_this();
    onMain([self, outcome] { self->taskDidFinished(outcome); });
}

void ContactManager::taskDidFinished(std::int32_t outcome) {
    // The pass's card file holds every card it moved: it goes when the pass ends, whatever the outcome.
    if (outcome == kNothingToBackUp || outcome == kBackedUp || outcome == kBackupFailed)
        platform::fs::removeItem(backupFilePath());
    else if (outcome == kRestored || outcome == kRestoreFailed || outcome == kRestoreRefused)
        platform::fs::removeItem(restoreFilePath());
    std::string message;
    bool success = true;
    char text[128];
    switch (outcome) {
        case kNothingToBackUp: message = "本地无名片可备份"; break;
        case kBackedUp:
            std::snprintf(text, sizeof text, "此次共上传备份%ld条记录", static_cast<long>(contactNumber_.load()));
            message = text;
            break;
        case kBackupFailed: message = "云端备份失败", success = false; break;
        case kRestored: {
            std::lock_guard lock(mutex_);
            std::snprintf(text, sizeof text, "此次下载恢复%ld条记录", static_cast<long>(recoveryRes_ ? recoveryRes_->count : 0));
            message = text;
            break;
        }
        case kRestoreFailed: message = "云端名片恢复失败", success = false; break;
        case kCountFailed: message = "云端数据获取失败", success = false; break;
        case kRestoreRefused: {
            std::lock_guard lock(mutex_);
            message = refusal_, success = false;
            break;
        }
        default: break;
    }
    // An outcome not listed above leaves the message empty and shows nothing.
    if (!message.empty() && presenter().toast) presenter().toast(message, success);
    auto self = shared_from_this();
    // The timer is kept in a member so that it outlives this call; its block puts the progress and
    // the screen back one second after the outcome.
    cleanTimer_ = GCDTimer::timerOnMainQueue();
    cleanTimer_->scheduleBlockAfterInterval([self] { self->cleanData(); }, kCleanDelaySeconds);
}

void ContactManager::cleanData() {
    // The stage is left as it is, since both kinds of pass set their own when they start. A
    // cancelled restore comes here directly, without a toast.
    contactNumber_ = 0;
    curProcessValue_ = 0;
    if (auto receiver = delegate()) receiver->initUIState();
}
