// The task lists under damage: seeded one-byte damage of each of the three lists keeps every task
// the byte did not touch, and the upload queue keeps its first tasks when one byte of another is
// damaged (a byte that breaks the XML, as 0xFF, '<', '&' or NUL do); a list saved by a process
// killed at any point reads back whole.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <functional>
#include <set>

#include "CloudAPI/Classes/CARespFile.h"
#include "download_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/xml.h"
#include "storage/Util.h"
#include "support/killed_writer.h"
#include "support/stored_mutations.h"
#include "transfer/engine/TaskListFile.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer_fixture.h"

namespace {

namespace fs = platform::fs;

// Where each task element of a list file lies: [start of "<name", end of "</name>").
std::vector<std::pair<std::size_t, std::size_t>> elementRanges(const std::string& text, const std::string& name) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    const std::string open = "<" + name + " ", close = "</" + name + ">";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
        ranges.emplace_back(at, text.find(close, at) + close.size());
    return ranges;
}

std::string listText(const std::string& root, const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    auto document = platform::XmlDocument::create(root);
    document->root()->setAttribute("version", "1.0");
    for (const auto& [id, archive] : entries) document->root()->addChild(name, archive)->setAttribute("id", id);
    return *document->serialize();
}

// One list format with the reader of its tasks: which task an element gives (its name), if any.
struct ListKind {
    const char* file;
    const char* root;
    const char* element;
    std::function<std::vector<std::pair<std::string, std::string>>()> entries;   // id, archive
    std::function<std::optional<std::string>(const platform::XmlNode&)> read;
};

void PrintTo(const ListKind& kind, std::ostream* os) { *os << kind.file; }

std::vector<std::pair<std::string, std::string>> uploadEntries() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 4; ++i) {
        auto task = UploadObject::initWithURL("file:///nowhere/upload-" + std::to_string(i) + ".bin", -11, nullptr);
        entries.emplace_back("-1", task->getArchiveString());
    }
    return entries;
}

std::vector<std::pair<std::string, std::string>> downloadEntries() {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 4; ++i) {
        CARespFile file;
        file.fileId = 7000 + i;
        file.fileName = "download-" + std::to_string(i) + ".bin";
        file.md5 = "0123456789abcdef0123456789abcdef";
        file.fileSize = 100;
        entries.emplace_back(std::to_string(file.fileId), DownloadObject::initWithFile(file, {})->getArchiveString());
    }
    return entries;
}

std::optional<std::string> readUpload(const platform::XmlNode& node) {
    const auto task = UploadObject::initWithNode(node, nullptr);
    return task ? std::optional(task->fileName()) : std::nullopt;
}

std::optional<std::string> readDownload(const platform::XmlNode& node) {
    const auto task = DownloadObject::initWithNode(node, {});
    return task ? std::optional(task->fileName) : std::nullopt;
}

class TaskListDamageTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        downloadtest::resetSharedHome();
    }
};

const ListKind kLists[] = {
    {"TaskInfo.xml", "tasklist", "task", uploadEntries, readUpload},
    {"DownloadInfo.xml", "downloadlist", "download", downloadEntries, readDownload},
    {"FavoriteDownloadInfo.xml", "downloadlist", "download", downloadEntries, readDownload},
};

class SeededListDamageTest : public TaskListDamageTest, public testing::WithParamInterface<ListKind> {};

TEST_P(SeededListDamageTest, KeepsEveryUntouchedTask) {
    const ListKind& kind = GetParam();
    const std::string folder = fs::join(platform::Sandbox::home(), "lists");
    ASSERT_TRUE(fs::createDirectory(folder));
    const std::string path = fs::join(folder, kind.file);
    const auto entries = kind.entries();
    const std::string text = listText(kind.root, kind.element, entries);
    const storedfiles::Bytes good(text.begin(), text.end());
    const auto ranges = elementRanges(text, kind.element);
    ASSERT_EQ(ranges.size(), entries.size());
    std::vector<std::string> names;
    const auto document = platform::XmlDocument::parse(text);
    for (const auto& node : document->xpath(std::string("//") + kind.element)) names.push_back(*kind.read(node));

    for (const auto& m : storedfiles::mutations(good, 800)) {
        ASSERT_TRUE(storedfiles::writeBytes(path, storedfiles::applied(good, m)));
        std::set<std::string> loaded;
        TaskListFile::Loaded result;
        const double ms = storedfiles::millisecondsOf([&] {
            result = TaskListFile(path, path + ".temp", kind.root, kind.element).load([&](const platform::XmlNode& node) {
                const auto name = kind.read(node);
                if (name) loaded.insert(*name);
                return name.has_value();
            });
        });
        ASSERT_LT(ms, 10000.0) << "byte " << m.at;   // no damage makes a load hang
        if (result.setAside) {
            EXPECT_EQ(fs::readFile(*result.setAside), storedfiles::applied(good, m)) << "byte " << m.at;
            EXPECT_FALSE(fs::exists(path));
            fs::removeItem(*result.setAside);
        }
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (m.at >= ranges[i].first && m.at < ranges[i].second) continue;
            EXPECT_TRUE(loaded.count(names[i])) << names[i] << " lost to byte " << m.at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeLists, SeededListDamageTest, testing::ValuesIn(kLists),
                         [](const testing::TestParamInfo<ListKind>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST_F(TaskListDamageTest, LeftoversOfKilledSavesAreRemovedAtTheNextLoad) {
    const std::string folder = fs::join(platform::Sandbox::home(), "upload");
    ASSERT_TRUE(fs::createDirectory(folder));
    const std::string path = fs::join(folder, "TaskInfo.xml"), temp = fs::join(folder, "TaskInfoTemp.xml");
    for (const char* name : {".TaskInfoTemp.xml.Ab12Cd", ".TaskInfo.xml.Xy34Zw"})
        ASSERT_TRUE(fs::writeAtomically(fs::join(folder, name), std::string_view("half a list")));
    ASSERT_TRUE(fs::writeAtomically(temp, listText("tasklist", "task", uploadEntries())));
    std::size_t tasks = 0;
    const auto loaded = TaskListFile(path, temp, "tasklist", "task").load([&](const platform::XmlNode& node) {
        if (!readUpload(node)) return false;
        ++tasks;
        return true;
    });
    EXPECT_EQ(tasks, 4u);
    EXPECT_EQ(loaded.version, "1.0");
    EXPECT_EQ(fs::contentsOfDirectory(folder), std::vector<std::string>{"TaskInfo.xml"})
        << "the temporary file of a save cut short became the list; what killed saves left is gone";
}

// A save puts the new list in place by one rename of a file written and flushed beforehand: at no
// moment is the list gone (a power cut there would leave no list, and the queued uploads with it).
TEST_F(TaskListDamageTest, ASaveNeverLeavesTheListMissing) {
    const std::string folder = fs::join(platform::Sandbox::home(), "upload");
    ASSERT_TRUE(fs::createDirectory(folder));
    const std::string path = fs::join(folder, "TaskInfo.xml"), temp = fs::join(folder, "TaskInfoTemp.xml");
    const TaskListFile file(path, temp, "tasklist", "task");
    const auto entries = uploadEntries();
    ASSERT_TRUE(file.saveText(listText("tasklist", "task", {entries[0]}), 0644));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0);
    ASSERT_TRUE(file.saveText(listText("tasklist", "task", entries), 0644));
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const std::string name = event->len > 0 ? event->name : "";
            if (name == "TaskInfo.xml")
                events.push_back(event->mask & IN_DELETE ? "deleted" : event->mask & IN_MOVED_FROM ? "moved away" : "moved in");
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(events, std::vector<std::string>{"moved in"});
    std::size_t tasks = 0;
    file.load([&](const platform::XmlNode&) { return ++tasks > 0; });
    EXPECT_EQ(tasks, entries.size());
}

// A process killed with SIGKILL at any point of a save: the next load reads the last list saved or
// the one being saved, whole, never a mix or a cut list. The writer saves versions of a list of
// 1 to 40 tasks (each task's text names its version) and reports each finished save on a pipe; it
// is killed right after a report or a little later, at a point that moves from round to round, and
// the list read back is the last one reported or the one after it.
TEST_F(TaskListDamageTest, AListSavedByAKilledProcessReadsBackWhole) {
    const std::string folder = fs::join(platform::Sandbox::home(), "killed");
    ASSERT_TRUE(fs::createDirectory(folder));
    const std::string path = fs::join(folder, "TaskInfo.xml"), temp = fs::join(folder, "TaskInfoTemp.xml");
    const TaskListFile file(path, temp, "tasklist", "task");
    const auto tasksOf = [](std::uint32_t version) { return 1 + static_cast<int>(version * 7 % 40); };
    const auto versionText = [&](std::uint32_t version) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (int i = 0; i < tasksOf(version); ++i)
            entries.emplace_back(std::to_string(i), "v" + std::to_string(version) + "-" + std::string(200 + i * 37, 'x'));
        return listText("tasklist", "task", entries);
    };
    std::mt19937 random(125);
    std::uint32_t next = 0;
    for (int round = 0; round < 40; ++round) {
        const auto saved = testsupport::saveUntilKilled(random, next, 4, [&](std::uint32_t version) {
            return file.saveText(versionText(version), 0644);
        });
        ASSERT_TRUE(saved);
        const std::uint32_t lastSaved = *saved;

        std::vector<std::string> texts;
        const auto loaded = file.load([&](const platform::XmlNode& node) {
            texts.push_back(node.text());
            return true;
        });
        EXPECT_FALSE(loaded.setAside) << "round " << round;
        ASSERT_FALSE(texts.empty()) << "round " << round;
        const std::uint32_t version = static_cast<std::uint32_t>(std::stoul(texts.front().substr(1)));
        EXPECT_TRUE(version == lastSaved || version == lastSaved + 1) << "round " << round << ": " << version;
        EXPECT_EQ(static_cast<int>(texts.size()), tasksOf(version)) << "round " << round;
        for (const auto& text : texts) EXPECT_EQ(text.substr(0, text.find('-')), "v" + std::to_string(version));
        next = version + 1;
    }
}

// The upload queue: two tasks queued, one byte of the second's archive damaged, the app
// restarted and a third file opened.
class UploadListDamageTest : public transfertest::EmulatorFixture {
protected:
    void TearDown() override {
        if (queue) queue->resetAll();
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        queue.reset();
        EmulatorFixture::TearDown();
    }

    std::string newFile(const std::string& name) {
        const std::string path = home() + "/Documents/" + name;
        std::ofstream(path) << "content of " << name;
        return "file://" + path;
    }

    std::shared_ptr<UploadManager> restartedQueue() {
        if (queue) queue->resetAll();
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        auto made = std::make_shared<UploadManager>();
        made->reloadUploadList();
        made->workThread().perform([] {}, true);   // loaded
        return made;
    }

    std::vector<std::string> namesInList() {
        std::vector<std::string> names;
        EXPECT_TRUE(testsupport::waitForWorkToEnd());   // the snapshot has reached the main thread
        for (const auto& task : queue->GetUploadTaskList()) names.push_back(task->fileName());
        return names;
    }

    std::shared_ptr<UploadManager> queue;
};

TEST_F(UploadListDamageTest, TheFirstTasksComeBackAfterOneByteOfAnotherIsDamaged) {
    for (const std::uint8_t hostile : {std::uint8_t{0xFF}, std::uint8_t{'<'}, std::uint8_t{'&'}, std::uint8_t{0}}) {
        const std::string folder = Util::currentUserAppDataDirectory() + "/upload";
        fs::removeItem(folder);
        queue = restartedQueue();
        queue->UploadFile(newFile("one.txt"), -11, nullptr);
        queue->UploadFile(newFile("two.txt"), -11, nullptr);
        queue->PauseAll();   // after the two were added: the worker runs them in order
        queue->SaveUploadList(true);
        queue->workThread().perform([] {}, true);
        ASSERT_TRUE(testsupport::waitForWorkToEnd());   // a request the first task sent before the pause has answered, and changed nothing
        ASSERT_EQ(namesInList(), (std::vector<std::string>{"one.txt", "two.txt"}));
        // The first save after a load writes the list whole, the journal's changes taken in.
        queue = restartedQueue();
        queue->SaveUploadList(true);
        queue->workThread().perform([] {}, true);

        const std::string path = queue->taskInfoFilePath();
        std::string text = *fs::readText(path);
        const auto ranges = elementRanges(text, "task");
        ASSERT_EQ(ranges.size(), 2u);
        text[ranges[1].first + (ranges[1].second - ranges[1].first) / 2] = static_cast<char>(hostile);
        ASSERT_TRUE(fs::writeAtomically(path, text));

        testing::internal::CaptureStderr();
        queue = restartedQueue();
        const std::string log = testing::internal::GetCapturedStderr();
        queue->UploadFile(newFile("three.txt"), -11, nullptr);
        queue->PauseAll();
        queue->workThread().perform([] {}, true);
        ASSERT_TRUE(testsupport::waitForWorkToEnd());
        const auto names = namesInList();
        ASSERT_GE(names.size(), 2u) << "byte " << int(hostile);
        EXPECT_EQ(names.front(), "one.txt");
        EXPECT_EQ(names.back(), "three.txt");
        if (names.size() == 2) {
            EXPECT_NE(log.find("1 of 2 tasks read"), std::string::npos) << "the damaged task is reported: " << log;
        }
        EXPECT_EQ(fs::readFile(path + ".damaged"), platform::Data(text.begin(), text.end()))
            << "set aside before anything was saved";

        queue = restartedQueue();
        EXPECT_EQ(namesInList(), names) << "what is in the list is in the file";
    }
}

}  // namespace
