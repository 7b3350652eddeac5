// A task list saved through its journal: every save reads back as saved, whatever the edits (tasks
// added, inserted, removed, moved to the end, changed); working through a long queue writes bytes in
// proportion to the changes, not to the list; and a process killed at any point of a save leaves
// the list as the last save or the one under way had it. The writer is told each edit as it is
// made, as the queue tells it.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/xml.h"
#include "support/killed_writer.h"
#include "support/sandbox_fixture.h"
#include "transfer/engine/TaskListFile.h"

namespace {

namespace fs = platform::fs;

// A task of the model list: its id and how often its element changed.
struct Task {
    std::uint64_t id;
    std::uint64_t revision;
};

std::string elementOf(const Task& task) {
    return "<task id=\"" + std::to_string(task.id) + "\">r" + std::to_string(task.revision) + "-" +
           std::string(100 + task.id % 50, 'x') + "</task>";
}

const void* idOf(const Task& task) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(task.id + 1)); }

// The task placed after `after` (none: first) in the writer, with its element.
void place(TaskListWriter* writer, const Task& task, const Task* after) {
    if (!writer) return;
    writer->place(idOf(task), after ? idOf(*after) : nullptr);
    writer->setText(idOf(task), elementOf(task));
}

// One random edit of the list, told to the writer when there is one: a task appended, inserted,
// removed, moved to the end or changed. The list stays between 3 and 60 tasks.
void edit(std::vector<Task>& tasks, std::mt19937& random, std::uint64_t& nextId, TaskListWriter* writer) {
    const auto any = [&] { return static_cast<std::size_t>(random() % tasks.size()); };
    unsigned kind = tasks.size() < 3 ? 0 : random() % 6;
    if (kind < 2 && tasks.size() >= 60) kind = 2;
    switch (kind) {
    case 0:
        tasks.push_back({nextId++, 0});
        place(writer, tasks.back(), tasks.size() > 1 ? &tasks[tasks.size() - 2] : nullptr);
        break;
    case 1: {
        const auto at = any();
        tasks.insert(tasks.begin() + static_cast<std::ptrdiff_t>(at), Task{nextId++, 0});
        place(writer, tasks[at], at > 0 ? &tasks[at - 1] : nullptr);
        break;
    }
    case 2: {
        const auto at = any();
        if (writer) writer->remove(idOf(tasks[at]));
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    }
    case 3: {
        const auto at = any();
        const Task moved = tasks[at];
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(at));
        tasks.push_back(moved);
        if (writer) writer->append(idOf(moved));
        break;
    }
    default: {
        Task& changed = tasks[any()];
        ++changed.revision;
        if (writer) writer->setText(idOf(changed), elementOf(changed));
        break;
    }
    }
}

class TaskListWriterTest : public SandboxFixture {
protected:
    void SetUp() override { ASSERT_TRUE(fs::createDirectory(folder())); }

    std::string folder() const { return fs::join(home(), "photoAutoBackup"); }
    TaskListFile file() const {
        return TaskListFile(fs::join(folder(), "u_TransTask.xml"), fs::join(folder(), "u_TransTaskTemp.xml"), "tasklist", "task");
    }

    bool save(TaskListWriter& writer) { return writer.save(file(), "1.0", 0644); }

    // The writer of a queue that has read its list: it holds the tasks, and its next save is whole.
    static void reload(TaskListWriter& writer, const std::vector<Task>& tasks) {
        writer.reset();
        for (const auto& task : tasks) place(&writer, task, writer.last() ? &task - 1 : nullptr);
    }

    // The elements as a new process reads them: id and text of each.
    std::vector<std::string> load() const {
        std::vector<std::string> read;
        const auto loaded = file().load([&](const platform::XmlNode& node) {
            read.push_back(node.attribute("id").value_or("?") + ":" + node.text());
            return true;
        });
        EXPECT_EQ(loaded.version, "1.0");
        EXPECT_FALSE(loaded.setAside);
        return read;
    }

    static std::vector<std::string> expected(const std::vector<Task>& tasks) {
        std::vector<std::string> texts;
        for (const auto& task : tasks) {
            const std::string element = elementOf(task);
            const auto open = element.find('>') + 1;
            texts.push_back(std::to_string(task.id) + ":" + element.substr(open, element.rfind("</") - open));
        }
        return texts;
    }

    std::int64_t sizeOf(const std::string& path) const { return fs::fileSize(path).value_or(0); }
};

TEST_F(TaskListWriterTest, EverySaveReadsBackAsSavedWhateverTheEdits) {
    std::mt19937 random(7);
    std::vector<Task> tasks, previous;
    std::uint64_t nextId = 0;
    TaskListWriter writer;
    int journaled = 0;
    for (int round = 0; round < 400; ++round) {
        // Now and then the queue reads its list again (a restart), and its writer starts whole.
        if (round % 97 == 96) {
            ASSERT_EQ(load(), expected(previous));
            reload(writer, previous);
        }
        for (unsigned edits = 1 + random() % 3; edits > 0; --edits) edit(tasks, random, nextId, &writer);
        ASSERT_TRUE(save(writer));
        if (fs::exists(file().path() + ".journal")) ++journaled;
        ASSERT_EQ(load(), expected(tasks)) << "round " << round;
        previous = tasks;
    }
    EXPECT_GT(journaled, 300) << "the saves went to the journal";
    // A task placed and gone between two saves, one placed after it, and the list emptied.
    const Task passing{nextId++, 0}, after{nextId++, 0};
    place(&writer, passing, &tasks.back());
    place(&writer, after, &passing);
    writer.remove(idOf(passing));
    tasks.push_back(after);
    ASSERT_TRUE(save(writer));
    ASSERT_EQ(load(), expected(tasks));
    for (const auto& task : tasks) writer.remove(idOf(task));
    ASSERT_TRUE(save(writer));
    EXPECT_TRUE(load().empty());
}

// A queue of N tasks worked through from its head: the head starts (its element changes), then
// leaves and a new task joins at the end. The bytes a step writes (journal records, and the list
// whenever it is written whole) stay the same at 200 and 2,000 tasks, a small multiple of the
// elements the step changes, where writing the whole list each time would cost N elements.
TEST_F(TaskListWriterTest, WorkingThroughALongQueueWritesBytesInProportionToTheChanges) {
    const auto bytesPerStep = [&](std::size_t length) {
        fs::removeItem(file().path());
        fs::removeItem(file().path() + ".journal");
        std::deque<Task> tasks;
        std::uint64_t nextId = 0;
        TaskListWriter writer;
        for (std::size_t i = 0; i < length; ++i) {
            tasks.push_back({nextId++, 0});
            place(&writer, tasks.back(), i > 0 ? &tasks[i - 1] : nullptr);
        }
        EXPECT_TRUE(save(writer));
        std::int64_t written = 0;
        const auto step = [&] {
            const auto listBefore = fs::modificationDate(file().path());
            const std::int64_t journalBefore = sizeOf(file().path() + ".journal");
            EXPECT_TRUE(save(writer));
            if (fs::modificationDate(file().path()) != listBefore)
                written += sizeOf(file().path()) + sizeOf(file().path() + ".journal");
            else
                written += sizeOf(file().path() + ".journal") - journalBefore;
        };
        constexpr int kSteps = 1000;
        for (int i = 0; i < kSteps; ++i) {
            ++tasks.front().revision;
            writer.setText(idOf(tasks.front()), elementOf(tasks.front()));
            step();
            writer.remove(idOf(tasks.front()));
            tasks.pop_front();
            tasks.push_back({nextId++, 0});
            place(&writer, tasks.back(), &tasks[tasks.size() - 2]);
            step();
        }
        EXPECT_EQ(load(), expected({tasks.begin(), tasks.end()})) << length << " tasks";
        return static_cast<double>(written) / kSteps;
    };
    const double shortQueue = bytesPerStep(200), longQueue = bytesPerStep(2000);
    const double element = static_cast<double>(elementOf({1000, 1}).size());
    EXPECT_LT(longQueue, 1.2 * shortQueue) << shortQueue << " and " << longQueue << " bytes a step";
    RecordProperty("bytes_a_step_200", std::to_string(shortQueue));
    RecordProperty("bytes_a_step_2000", std::to_string(longQueue));
    EXPECT_LT(longQueue, 6 * element) << "two elements change a step; the list is " << 2000 * element << " bytes";
}

// A process killed with SIGKILL at any point of a save, journal append or whole write: the next
// load reads the list of the last save reported or of the one after it. Each round's writer
// replays the edits from the start (its first save is whole) and reports each finished save.
TEST_F(TaskListWriterTest, AListJournaledByAKilledProcessReadsBackWhole) {
    // The list after `version` edits, the same in every process.
    const auto listAt = [](std::uint32_t version) {
        std::vector<Task> tasks;
        std::uint64_t nextId = 0;
        std::mt19937 random(125);
        for (std::uint32_t v = 0; v < version; ++v) edit(tasks, random, nextId, nullptr);
        return tasks;
    };
    std::mt19937 random(9);
    std::uint32_t next = 1;
    int wholeAtKill = 0;
    for (int round = 0; round < 40; ++round) {
        // The list as of `next` edits; the forked writer saves on from there.
        TaskListWriter journal;
        std::vector<Task> tasks;
        std::mt19937 replay(125);
        std::uint64_t nextId = 0;
        for (std::uint32_t v = 0; v < next; ++v) edit(tasks, replay, nextId, &journal);
        const auto saved = testsupport::saveUntilKilled(random, next, 300, [&](std::uint32_t) {
            if (!save(journal)) return false;
            edit(tasks, replay, nextId, &journal);
            return true;
        });
        ASSERT_TRUE(saved);
        const std::uint32_t lastSaved = *saved;
        if (!fs::exists(file().path() + ".journal")) ++wholeAtKill;

        const auto read = load();
        const bool last = read == expected(listAt(lastSaved)), following = read == expected(listAt(lastSaved + 1));
        ASSERT_TRUE(last || following) << "round " << round << ": " << read.size() << " tasks read after save " << lastSaved;
        next = (following ? lastSaved + 1 : lastSaved) + 1;
    }
    EXPECT_LT(wholeAtKill, 40) << "the kills landed in journaled saves too";
}

}  // namespace
