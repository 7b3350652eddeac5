/*
 * Runs the music queue: it keeps and archives the song list, finds each song's address, feeds it
 * to one AudioPlayer and moves on when a song ends. A step sets index_ to one before the wanted
 * song and calls play(); takeNextSong then advances the index and uses the downloaded file or asks
 * the cloud for an address, and handAddress loads it. status_ mirrors what the player reports,
 * while playState_ holds what was last asked for, so a pause can take effect before anything is
 * loaded. Network gate, remote control, interruptions and sign-out act on these same states.
 */
#include "media/AudioPlayManager.h"

#include <algorithm>
#include <mutex>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "media/MoviePlayer.h"
#include "platform/device/audio_session.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/random_numbers.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/GeneralDownloadManager.h"

CV_REGISTER_CLASS(AudioPlayManager, "AudioPlayManager", "NSObject");

namespace {

// Posted by the sign-out and by the background keep-alive; observed by name so that the engine
// links neither the account nor the backup library.
constexpr const char* kUserLogoutDidFinished = "UMUserLogoutDidFinishedNotification";
constexpr const char* kKeepAliveInterruption = "DeepSleepPreventerCenterDidGetAVAudioSessionInterrupion";
constexpr const char* kInterruptedKey = "bInterruptedKey";
constexpr const char* kPlayListFolder = "musicPlay";
constexpr const char* kPlayListFile = "musicPlayList.data";

// The pointer is allocated and never freed, so no static destructor ends the engine at exit while
// queued blocks or observers can still reach it.
std::shared_ptr<AudioPlayManager>& currentEngine() {
    static auto* const engine = new std::shared_ptr<AudioPlayManager>;   // lives for the process
    return *engine;
}

std::mutex& engineMutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}

// Elements that are not CARespFile objects are dropped, so the result can be shorter than the
// array.
AudioPlayManager::FileList filesOf(const platform::Array& array) {
    AudioPlayManager::FileList files;
    for (const auto& value : array)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(value.asObject<platform::Object>())) files.push_back(std::move(file));
    return files;
}

// The state alone is not enough: the file must still be on disk, or the song is streamed instead.
bool finishedLocally(const DownloadObjectPtr& task) {
    if (DownloadManager::getDownloadState(task) != 1) return false;
    const auto path = task->getFilePath();
    return path && platform::fs::exists(*path);
}

}  // namespace

AudioPlayManager& AudioPlayManager::instance() {
    // The lock is held through start(), so nothing that start() runs on this thread may call
    // instance(): the mutex is not recursive.
    std::lock_guard lock(engineMutex());
    auto& engine = currentEngine();
    if (!engine) {
        // start() is separate from the constructor because shared_from_this() and weak_from_this()
        // work only once a shared_ptr owns the engine.
        engine.reset(new AudioPlayManager);
        engine->start();
    }
    return *engine;
}

// One serial queue does all list writes, so they reach the file in the order they were asked and
// the newest list is the one that stays.
AudioPlayManager::AudioPlayManager() : saveQueue_(platform::DispatchQueue::serial("AudioPlayManager.save")) {}

AudioPlayManager::~AudioPlayManager() = default;

void AudioPlayManager::start() {
    player_ = AudioPlayer::create();
    player_->setDelegate(std::static_pointer_cast<AudioPlayerDelegate>(shared_from_this()));
    const auto stored = platform::UserDefaults::standard().dictionaryForKey(kAudioPlayManagerUserInfo);
    setUserInfo(stored);
    // Set after setUserInfo(), which clears this flag on every call.
    userInfoLoadFromCache_ = stored.has_value();

    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers are kept in the engine itself; a strong capture would make the two hold each
    // other alive.
    std::weak_ptr<AudioPlayManager> weak = weak_from_this();
    observers_.push_back(center.observe(DMDownloadStateChangedNotification, nullptr, [weak](const platform::Notification& note) {
        auto self = weak.lock();
        if (!self || !note.object) return;
        const auto current = self->currentPlayingItem();
        // The notification's object is read as a DownloadObject. Once the song being played
        // reaches state 1, its playback no longer needs the network gate.
        const auto* task = static_cast<const DownloadObject*>(note.object);
        if (current && task->fileId == current->fileId && note.userInfo.at(DMDownloadStateKey).toInt() == 1)
            NetworkMonitorManager::instance().stopMonitor(self);
    }));
    observers_.push_back(center.observe(
        MOVIEPLAYERDIDINITNOTIFICATION, nullptr,
        [weak](const platform::Notification&) {
            auto self = weak.lock();
            // Both states are tested because they differ while an address is awaited: playState_
            // is already Playing but status_ still Stopped, and pause() then makes the song load
            // paused.
            if (self && (self->playState_ == PlayStatePlaying || self->status_ == Playing)) self->pause();
        },
        platform::DispatchQueue::main()));
    observers_.push_back(center.observe(kKeepAliveInterruption, nullptr, [weak](const platform::Notification& note) {
        if (auto self = weak.lock()) self->interrupted(note);
    }));
    // The process ends once the observers of the terminate have returned: the list saves queued
    // until then are written first.
    observers_.push_back(center.observe(platform::ui::kApplicationWillTerminateNotification, nullptr,
                                        [weak](const platform::Notification&) {
                                            if (auto self = weak.lock()) self->waitForSaves();
                                        }));
}

// --- The list

AudioPlayManager::FileList AudioPlayManager::fileList() const {
    // An unset list means "not loaded" and falls back to the archive, which is read again on each
    // call since the result is not kept here. A list that is set but empty is returned as it is.
    if (fileList_) return *fileList_;
    if (auto saved = platform::readArrayFromArchiveFile(playListPath())) return filesOf(*saved);
    return {};
}

std::string AudioPlayManager::playListPath() {
    return platform::fs::join(platform::fs::join(Util::currentUserAppDataDirectory(), kPlayListFolder), kPlayListFile);
}

// Replaces the list, rebuilds the id index that addMusic and removeMusic search, and queues a
// save. Null files get no index entry. Playback and index_ are left alone, so callers that change
// songs handle those themselves.
void AudioPlayManager::setFileList(std::optional<FileList> list) {
    fileList_ = std::move(list);
    currentPlayListDict_.clear();
    if (fileList_)
        for (const auto& file : *fileList_)
            if (file) currentPlayListDict_.emplace_back(file->fileId, file);
    saveList();
}

// The path and a copy of the list are taken now, so that a save queued before a sign-out or an
// account switch writes this user's list into this user's file.
void AudioPlayManager::saveList() {
    // Only the pointers are copied; the file objects stay shared with the list.
    platform::Array copy;
    if (fileList_)
        for (const auto& file : *fileList_) copy.push_back(platform::Value(std::static_pointer_cast<platform::Object>(file)));
    const std::string path = playListPath();
    saveQueue_->async([path, copy = std::move(copy)] {
        const auto folder = platform::fs::deletingLastComponent(path);
        // The folder is created on first use; if that fails, this save is dropped without a
        // report.
        if (!platform::fs::isDirectory(folder) && !platform::fs::createDirectory(folder, true)) return;
        platform::writeArrayToArchiveFile(path, copy);
    });
}

// An empty block run synchronously on the serial queue returns only after every save queued before
// it has finished. Calling this from the save queue would make it wait for itself.
void AudioPlayManager::waitForSaves() { saveQueue_->sync([] {}); }

void AudioPlayManager::initPlayFileList(FileList list) {
    platform::AudioSession::sharedInstance().setCategory(platform::kAudioSessionCategoryPlayback);
    setFileList(std::move(list));
}

void AudioPlayManager::playFileList(FileList list, std::int64_t index) {
    platform::AudioSession::sharedInstance().setCategory(platform::kAudioSessionCategoryPlayback);
    setFileList(std::move(list));
    stop();
    // stop() sets index_ to -1, so the start position must be set after it. takeNextSong adds one
    // first: for index 3, index_ becomes 2 here and 3 when the song is taken.
    index_ = index - 1;
    play();
}

// Gives null while status_ is Stopped, which includes the time a song's address is still awaited.
std::shared_ptr<CARespFile> AudioPlayManager::currentPlayingItem() const {
    if (!fileList_ || fileList_->empty() || status_ == Stopped) return nullptr;
    if (index_ < 0 || index_ >= static_cast<std::int64_t>(fileList_->size())) return nullptr;
    return (*fileList_)[static_cast<std::size_t>(index_)];
}

// Appends files with new ids and keeps the order of those already there. With A and B listed,
// adding a renamed B and a new C gives A, the renamed B, C. A file whose id and name both match is
// ignored.
AudioPlayManager::FileList AudioPlayManager::addMusic(const FileList& files) {
    if (files.empty()) return fileList();
    FileList list = fileList();
    // The list came from the archive, so the index does not describe it yet and is rebuilt before
    // the search.
    if (!fileList_) {
        currentPlayListDict_.clear();
        for (const auto& file : list) currentPlayListDict_.emplace_back(file->fileId, file);
    }
    for (const auto& file : files) {
        if (!file) continue;
        auto entry = std::find_if(currentPlayListDict_.begin(), currentPlayListDict_.end(),
                                  [&](const auto& e) { return e.first == file->fileId; });
        if (entry == currentPlayListDict_.end()) {
            list.push_back(file);
            // Indexed at once, so the same id appearing twice in the input is added only once.
            currentPlayListDict_.emplace_back(file->fileId, file);
        } else if (entry->second->fileName != file->fileName) {
            for (auto& held : list)
                if (held->fileId == file->fileId) {
                    held = file;
                    break;
                }
            entry->second = file;
        }
    }
    setFileList(list);
    return list;
}

AudioPlayManager::FileList AudioPlayManager::removeMusic(const FileList& files) {
    if (files.empty()) return fileList();
    FileList list = fileList();
    if (files.size() == list.size()) stop();
    for (const auto& file : files) {
        if (!file) continue;
        auto entry = std::find_if(currentPlayListDict_.begin(), currentPlayListDict_.end(),
                                  [&](const auto& e) { return e.first == file->fileId; });
        if (entry == currentPlayListDict_.end()) continue;
        // Files are matched by id alone, so a renamed copy still removes the listed song.
        std::erase_if(list, [&](const auto& held) { return held->fileId == file->fileId; });
        currentPlayListDict_.erase(entry);
    }
    setFileList(list);
    return list;
}

void AudioPlayManager::clearAllMusic() {
    stop();
    currentPlayListDict_.clear();
    // An empty list rather than an unset one: with an unset list fileList() would read the archive
    // again.
    setFileList(FileList{});
    setPlayState(PlayStateStopped);
}

// --- Playing

// Paused music keeps the lock-screen controls, so that their play resumes it; a stop or a sign-out
// ends them.
void AudioPlayManager::setPlayState(std::int32_t state) {
    playState_ = state;
    auto& app = platform::ui::ApplicationLoop::instance();
    if (state == PlayStatePlaying) app.beginReceivingRemoteControlEvents();
    else if (state == PlayStateStopped) app.endReceivingRemoteControlEvents();
}

void AudioPlayManager::observeSignOut(bool on) {
    // Without this check a second play() would replace the registration each time.
    if (on == bAddObserver_) return;
    bAddObserver_ = on;
    if (!on) {
        signOutObserver_.reset();
        return;
    }
    std::weak_ptr<AudioPlayManager> weak = weak_from_this();
    signOutObserver_ = platform::NotificationCenter::defaultCenter().observe(kUserLogoutDidFinished, nullptr,
                                                                             [weak](const platform::Notification&) {
                                                                                 if (auto self = weak.lock()) self->signedOut();
                                                                             });
}

void AudioPlayManager::play() {
    // An explicit play takes over from an interruption, whose end must then not start the music
    // again.
    pauseByInterrupted_ = false;
    setPlayState(PlayStatePlaying);
    observeSignOut(true);
    // A song whose address is still asked plays once it comes.
    if (status_ == Stopped && !awaitingAddress_) takeNextSong();
    else if (status_ == Paused) player_->play();
    // Comes after takeNextSong has advanced index_. An index outside the list posts nothing.
    postIndexChanged(index_);
}

// A song whose address is still asked has nothing to pause yet: it loads paused once the address
// comes (see handAddress).
void AudioPlayManager::pause() {
    // Recorded before the early return, because handAddress reads it to decide whether the song
    // loads paused.
    setPlayState(PlayStatePaused);
    if (status_ == Stopped && awaitingAddress_) return;
    player_->pause();
}

// True means playing or about to, false means paused or due to load paused. With no value there is
// nothing to toggle: the player ended, failed, or is stopped with no address awaited.
std::optional<bool> AudioPlayManager::playsOrWill() const {
    if (status_ == Playing || status_ == Loading) return true;
    if (status_ == Paused) return false;
    if (status_ == Stopped && awaitingAddress_) return playState_ == PlayStatePlaying;
    return std::nullopt;
}

// Leaves playState_ as it was; callers set it afterwards if it should change.
void AudioPlayManager::stop() {
    observeSignOut(false);
    if (taskGetDownloadUrl_) CloudAPI::cancelTask(taskGetDownloadUrl_);
    awaitingAddress_ = false;
    player_->stop();
    platform::ui::ApplicationLoop::instance().endReceivingRemoteControlEvents();
    // Forgets the position, so callers must work out the next index before stopping. A plain
    // play() after this starts at song 0.
    index_ = -1;
}

void AudioPlayManager::takeNextSong() {
    // The work on the player and the request state is moved to the main thread; status_ is tested
    // after the move because it may have changed meanwhile.
    if (!platform::RunLoop::isMainThread()) {
        platform::DispatchQueue::main()->async([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->takeNextSong();
        });
        return;
    }
    if (status_ != Stopped) return;
    if (taskGetDownloadUrl_) {
        CloudAPI::cancelTask(taskGetDownloadUrl_);
        // Dropping the old task also makes its late answer fail the comparison in
        // getFileDownloadUrlResponse.
        taskGetDownloadUrl_.reset();
    }
    awaitingAddress_ = false;
    ++index_;
    const FileList list = fileList();
    // Past the last song nothing is loaded: with three songs, index_ going from 2 to 3 returns
    // here. The unsigned cast turns a negative index into a huge one, which is refused too.
    if (static_cast<std::uint64_t>(index_) >= list.size()) return;
    const auto song = list[static_cast<std::size_t>(index_)];
    const auto task = GeneralDownloadManager::instance()->GetDownloadTaskByFileId(song->fileId);
    if (finishedLocally(task)) {
        // A local file uses no network, so the gate is lifted before playing it.
        NetworkMonitorManager::instance().stopMonitor(shared_from_this());
        handAddress("file://" + *task->getFilePath());
        return;
    }
    NetworkMonitorManager::instance().startMonitor(shared_from_this());
    requestAddress(song);
}

void AudioPlayManager::requestAddress(const std::shared_ptr<CARespFile>& song) {
    if (!song) return;
    const CAReqGetFileDownLoadUrl request(*song);
    taskGetDownloadUrl_ = CloudAPI::instance().getFileDownloadUrl(
        request, std::static_pointer_cast<CADelegateGetFileDownloadUrl>(shared_from_this()));
    // If no task was started, no answer will come, and play() must be free to try again.
    awaitingAddress_ = taskGetDownloadUrl_ != nullptr;
}

// A pause asked before the song loads holds: the song loads paused, and stands ready at its start.
void AudioPlayManager::handAddress(const std::string& url) {
    // A player that is no longer stopped has another song, which a late address must not replace.
    if (url.empty() || status_ != Stopped) return;
    if (player_->playURL(url) && playState_ == PlayStatePaused) player_->pause();
}

namespace {
void announceFailure(const char* reason) {
    platform::NotificationCenter::defaultCenter().post(APMAudioPlayFailedNotification, nullptr,
                                                       {{APMAudioFailureReasonKey, platform::Value(std::string(reason))}});
}
}  // namespace

void AudioPlayManager::getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                                  const CloudAPIError& error) {
    // Kept only to compare identities on the main queue; it is never dereferenced there, so the
    // task may be gone by then.
    const CloudAPITask* answering = &task;
    const bool offline = error.code == CloudAPIError::kNoNetwork || error.code == CloudAPIError::kRequestConnectFail ||
                         error.code == CloudAPIError::kRequestTimeOut;
    platform::DispatchQueue::main()->async([weak = weak_from_this(), answering, url = downloadUrl.value_or(""), offline] {
        auto self = weak.lock();
        // An answer counts only if it belongs to the latest request; one from a song skipped
        // meanwhile is ignored.
        if (!self || !self->taskGetDownloadUrl_ || self->taskGetDownloadUrl_.get() != answering) return;
        self->awaitingAddress_ = false;
        // Held by the network gate: nothing plays, but a song that got no address still says why.
        if (self->pauseByNetworkMonitor_) {
            if (url.empty() && offline) announceFailure(kAudioNoNetworkReason);
            // The address is dropped here; networkMonitorShouldKeepOnTask asks for a new one when
            // the gate opens.
            return;
        }
        // No address: the engine stays stopped at the song, and the user is told why.
        if (url.empty() && (offline || self->status_ == Stopped))
            announceFailure(offline ? kAudioNoNetworkReason : kAudioAddressFailedReason);
        self->handAddress(url);
    });
}

void AudioPlayManager::cacheSong(std::shared_ptr<CARespFile> song) {
    if (!platform::RunLoop::isMainThread()) {
        platform::DispatchQueue::main()->async([weak = weak_from_this(), song] {
            if (auto self = weak.lock()) self->cacheSong(song);
        });
        return;
    }
    auto queue = GeneralDownloadManager::instance();
    const auto task = queue->GetDownloadTaskByFileId(song->fileId);
    if (task && task->getFilePath() && DownloadManager::getDownloadState(task) == 1) return;
    queue->InsertDownload(song, 0, [](std::optional<DownloadObjectList>) {});
}

void AudioPlayManager::audioPlayerStateChanged(AudioPlayer& player) {
    const auto state = player.status();
    status_ = state;
    const FileList& list = fileList_ ? *fileList_ : FileList{};
    if (index_ >= 0 && index_ < static_cast<std::int64_t>(list.size())) {
        const auto song = list[static_cast<std::size_t>(index_)];
        // The block holds the song itself, not its index, so a list changed within the five
        // seconds cannot make it download a different one.
        if (state == Playing)
            platform::DispatchQueue::main()->after(5.0, [weak = weak_from_this(), song] {
                if (auto self = weak.lock()) self->cacheSong(song);
            });
        platform::NotificationCenter::defaultCenter().post(
            APMAudioItemStateChangedNotification, nullptr,
            {{APMAudioStateKey, platform::Value(state)}, {APMAudioItem, platform::Value(std::static_pointer_cast<platform::Object>(song))}});
    }
    auto& app = platform::ui::ApplicationLoop::instance();
    // Paused, Ended and Failed change nothing here, so the lock-screen controls survive a pause
    // and the gap between songs.
    if (state == Loading || state == Playing) app.beginReceivingRemoteControlEvents();
    else if (state == Stopped) app.endReceivingRemoteControlEvents();
}

void AudioPlayManager::audioPlayerDidFinishPlaying(AudioPlayer& player, bool) {
    status_ = player.status();
    if (status_ == Ended) {
        automaticAdvance(index_);
    } else if (status_ == Failed) {
        announceFailure(kAudioPlayFailedReason);
        const auto count = fileList().size();
        // A failed song is skipped only if there is another to go to; in single mode or with one
        // song the advance could retry the same failing song without end.
        if ((curMode_ == ModeCircle || curMode_ == ModeRandom) && count >= 2) {
            // The failed index is captured now, so the step after two seconds counts from that
            // song. A pause in between cancels the step.
            platform::DispatchQueue::main()->after(2.0, [weak = weak_from_this(), from = index_] {
                auto self = weak.lock();
                if (self && self->status_ != Paused) self->automaticAdvance(from);
            });
        }
    }
}

void AudioPlayManager::audioPlayerDidCurrentPlayTime(double currentTime, double totalDuration) {
    platform::DispatchQueue::main()->async([weak = weak_from_this(), currentTime, totalDuration] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) {
            d->retTotalTime(totalDuration);
            d->retCurrentTime(currentTime);
        }
    });
}

// --- Stepping

std::int64_t AudioPlayManager::randomIndex() const {
    const auto count = static_cast<std::int64_t>(fileList().size());
    // An empty list gives 0 without asking for a number out of none. The current song is not
    // excluded, so it can come up again.
    return count == 0 ? 0 : platform::ui::RandomNumbers::uniform(count);
}

void AudioPlayManager::postIndexChanged(std::int64_t index) {
    const FileList list = fileList();
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return;
    platform::NotificationCenter::defaultCenter().post(
        APMAudioPlayingIndexChangedNotification, this,
        {{APMAudioCurIndex, platform::Value(index)},
         {APMAudioItem, platform::Value(std::static_pointer_cast<platform::Object>(list[static_cast<std::size_t>(index)]))}});
}

// Any index outside the list becomes 0, so stepping past the end wraps: with three songs, 3 plays
// song 0. Returns the index used, also when the list is empty and nothing plays.
std::int64_t AudioPlayManager::playAtIndex(std::int64_t index) {
    const auto count = static_cast<std::int64_t>(fileList().size());
    if (index < 0) index = 0;
    if (index >= count) index = 0;
    stop();
    index_ = index - 1;
    play();
    return index;
}

void AudioPlayManager::nextPlay() {
    if (curMode_ < ModeSingle || curMode_ > ModeRandom) return;
    // The new index is computed before playAtIndex stops the player and resets index_. Single mode
    // steps on here too; it repeats only in automaticAdvance.
    const auto n = playAtIndex(curMode_ == ModeRandom ? randomIndex() : index_ + 1);
    postIndexChanged(n);
}

void AudioPlayManager::prePlay() {
    if (curMode_ < ModeSingle || curMode_ > ModeRandom) return;
    // At song 0 this asks for -1: playAtIndex plays song 0 again, and the post below is dropped as
    // out of range.
    const auto asked = curMode_ == ModeRandom ? randomIndex() : index_ - 1;
    playAtIndex(asked);
    postIndexChanged(asked);
}

// Called when a song ends or fails. It steps from the given index rather than index_, which may
// have moved during the delay after a failure.
void AudioPlayManager::automaticAdvance(std::int64_t from) {
    switch (curMode_) {
        case ModeSingle: playAtIndex(from); break;
        case ModeCircle: postIndexChanged(playAtIndex(from + 1)); break;
        case ModeRandom: postIndexChanged(playAtIndex(randomIndex())); break;
        default: break;
    }
}

bool AudioPlayManager::canPlayNext() const {
    if (curMode_ == ModeRandom) return true;
    // Song 2 of three gives 3 != 3, so false. An empty list after a stop gives 0 != 0, also false.
    return index_ + 1 != static_cast<std::int64_t>(fileList().size());
}

bool AudioPlayManager::canPlayPre() const { return curMode_ == ModeRandom || index_ != 0; }

void AudioPlayManager::playAtTime(double seconds) {
    const auto& item = player_->playerItem();
    const double duration = item ? item->duration() : 0;
    // Written as a negated comparison so that NaN, as time or as duration, is refused as well.
    // Without an item the duration is 0 and only second 0 passes.
    if (seconds < 0 || !(seconds <= duration)) return;
    pause();
    player_->playAtTime(seconds, [weak = weak_from_this()](bool finished) {
        // Playback resumes only after a completed seek; otherwise the song stays paused.
        if (!finished) return;
        if (auto self = weak.lock()) self->play();
    });
}

// --- The gate, remote control, interruptions, sign-out

void AudioPlayManager::networkMonitorShouldPauseTask() {
    pauseByNetworkMonitor_ = true;
    setPlayState(PlayStatePaused);
    if (status_ == Playing || status_ == Paused) pause();
}

void AudioPlayManager::networkMonitorShouldKeepOnTask() {
    pauseByNetworkMonitor_ = false;
    if (status_ == Paused) {
        play();
        return;
    }
    setPlayState(PlayStatePlaying);
    const FileList list = fileList();
    // Asks again for the song at index_, since an answer that came while the gate was closed was
    // dropped. takeNextSong would move on to the following song.
    if (index_ >= 0 && index_ < static_cast<std::int64_t>(list.size())) requestAddress(list[static_cast<std::size_t>(index_)]);
}

// Only lifts the hold: playState_ stays as the gate left it, and nothing starts until play is
// asked.
void AudioPlayManager::networkMonitorDidClickCancel() { pauseByNetworkMonitor_ = false; }

void AudioPlayManager::handleRemoteControlReceivedWithEvent(const platform::ui::RemoteControlEvent& event) {
    if (event.type != platform::ui::RemoteControlEvent::kTypeRemoteControl) return;
    switch (event.subtype) {
        case 100: play(); break;
        case 101:   // pause, or play again when paused
        case 103:   // toggle play/pause (a headset's button)
            // With no value from playsOrWill the button does nothing.
            if (const auto playing = playsOrWill()) *playing ? pause() : play();
            break;
        case 104: nextPlay(); break;
        case 105: prePlay(); break;
        default: break;
    }
}

void AudioPlayManager::interrupted(const platform::Notification& note) {
    const auto type = note.userInfo.at(platform::kAudioSessionInterruptionTypeKey).toInt(-1);
    if (type == 1 && status_ == Playing) {
        pauseByInterrupted_ = true;
        // Pauses the player directly instead of through pause(), so playState_ keeps saying that
        // music is wanted.
        player_->pause();
    } else if (type == 0 && note.userInfo.at(platform::kAudioSessionInterruptionOptionKey).toInt(0) == 1 &&
               note.userInfo.at(kInterruptedKey).toBool(false) && status_ == Paused && pauseByInterrupted_) {
        play();
        pauseByInterrupted_ = false;
    }
}

void AudioPlayManager::signedOut() {
    stop();
    setPlayState(PlayStatePaused);
    platform::ui::ApplicationLoop::instance().endReceivingRemoteControlEvents();
    // Unset rather than empty, so the next fileList() reads the archive of whoever is the current
    // user then.
    setFileList(std::nullopt);
}

void AudioPlayManager::setUserInfo(std::optional<platform::Dictionary> userInfo) {
    userInfo_ = std::move(userInfo);
    // Passing no value clears the copy in memory but leaves the stored one, which the next start
    // loads again.
    if (userInfo_) platform::UserDefaults::standard().setObject(platform::Value(*userInfo_), kAudioPlayManagerUserInfo);
    userInfoLoadFromCache_ = false;
}
