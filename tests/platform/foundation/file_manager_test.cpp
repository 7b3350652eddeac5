/*
 * Exercises the file functions on a real temporary directory, and the path functions on plain
 * strings. Much of it concerns writes that may be cut short: single files are replaced whole, and
 * a StagedDirectory gathers files under a hidden name and moves them into place at its commit.
 * Further tests cover what interrupted writes leave behind and how damaged files are kept. The
 * rest fixes the results for absent, empty and already existing items, which callers tell apart by
 * an empty optional, an empty value or false.
 */
#include "platform/foundation/file_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/value.h"

namespace fs = platform::fs;

namespace {

// Gives each test a new, empty directory and deletes it with its contents afterwards, so tests may
// list the whole directory and expect exact names.
class FileManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in this very string with the name it picked, so the string has
        // to be writable and is read again afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "cv-fm-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return fs::join(dir_, name); }
    // Keeps the permission bits and drops the file type. If stat fails, the zeroed struct gives 0,
    // which matches none of the modes expected here.
    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    std::string dir_;
};

TEST_F(FileManagerTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    const std::string file = path("TaskInfo.xml");
    ASSERT_TRUE(fs::writeAtomically(file, "first version, longer"));
    // Shorter than the first text, so any remainder of the old content would show.
    ASSERT_TRUE(fs::writeAtomically(file, std::string_view("second"), 0600));
    EXPECT_EQ(fs::readText(file), "second");
    EXPECT_EQ(modeOf(file), 0600u);
    // One name in the listing, hidden ones included, shows that no temporary file stayed behind.
    EXPECT_EQ(fs::contentsOfDirectory(dir_), std::vector<std::string>{"TaskInfo.xml"});

    ASSERT_TRUE(fs::writeAtomically(file, platform::Data{0, 1, 2}));
    EXPECT_EQ(fs::readFile(file), (platform::Data{0, 1, 2}));
    // The mode comes from each write and not from the file being replaced: the 0600 set before
    // gives way to the default.
    EXPECT_EQ(modeOf(file), 0644u);
}

// The names in `folder` that start with `prefix`.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names = fs::contentsOfDirectory(folder);
    std::erase_if(names, [&](const std::string& name) { return !name.starts_with(prefix); });
    return names;
}

TEST_F(FileManagerTest, StagedDirectoryTakesThePlaceOfTheOldOneWholeAtItsCommitOnly) {
    // Neither folder exists yet; the staged directory makes the parent as well.
    const std::string parent = path("cache"), tiles = path("cache/77");
    // A writer that ends before its commit (_exit skips the destructor, as a kill would) leaves its
    // files under the hidden name only.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child reports through its exit status, as a failed expectation inside it would not reach
    // the parent.
    if (writer == 0) {
        fs::StagedDirectory staged(tiles);
        ::_exit(staged.valid() && staged.write("killed_0_0.jpg", platform::Data{7}) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // Makes sure the child did write its file. Otherwise the check for a leftover below would
    // prove nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(tiles));
    ASSERT_EQ(namesStartingWith(parent, ".77.staged-").size(), 1u);

    // The next writer removes that leftover, and none removes one still being filled.
    fs::StagedDirectory first(tiles);
    ASSERT_TRUE(first.valid());
    // Still one, but a different one: the dead writer's folder was swept and the first writer's
    // was added.
    EXPECT_EQ(namesStartingWith(parent, ".77.staged-").size(), 1u);
    fs::StagedDirectory second(tiles);
    ASSERT_TRUE(second.valid());
    // Now two, as the first writer is still alive and its folder must be spared.
    EXPECT_EQ(namesStartingWith(parent, ".77.staged-").size(), 2u);

    ASSERT_TRUE(first.write("a_0_1.jpg", platform::Data{1, 2}));
    ASSERT_TRUE(first.write("a_0_0.jpg", platform::Data{3}, 0600));
    EXPECT_FALSE(first.write("a_0_0.jpg", platform::Data{4}));   // each file is new
    // A name has to be a single component: a path into a subfolder and an empty name are both
    // refused.
    EXPECT_FALSE(first.write("sub/a_0_2.jpg", platform::Data{4}));
    EXPECT_FALSE(first.write("", platform::Data{4}));
    EXPECT_FALSE(fs::exists(tiles));
    ASSERT_TRUE(first.commit());
    // A commit uses the object up; later commits and writes report false and leave the committed
    // files as they are.
    EXPECT_FALSE(first.commit());
    EXPECT_FALSE(first.write("late.jpg", platform::Data{1}));
    EXPECT_EQ(fs::contentsOfDirectory(tiles), (std::vector<std::string>{"a_0_0.jpg", "a_0_1.jpg"}));
    EXPECT_EQ(fs::readFile(tiles + "/a_0_1.jpg"), (platform::Data{1, 2}));
    // Compares the owner's bits alone.
    EXPECT_EQ(modeOf(tiles + "/a_0_0.jpg") & 0700u, 0600u);

    // Until its commit the second leaves the first's files in place; then its own replace them.
    ASSERT_TRUE(second.write("b_0_0.jpg", platform::Data{5}));
    EXPECT_EQ(fs::contentsOfDirectory(tiles), (std::vector<std::string>{"a_0_0.jpg", "a_0_1.jpg"}));
    // When the second writer began, nothing stood at the path, so it took nothing in. Its commit
    // therefore replaces the first writer's files instead of adding to them.
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(fs::contentsOfDirectory(tiles), std::vector<std::string>{"b_0_0.jpg"});
    EXPECT_TRUE(namesStartingWith(parent, ".77.staged-").empty());

    // The directory at the path is taken in at once: a file written again keeps its inode and has
    // the new bytes only, longer or shorter; one not written again goes at the commit.
    ASSERT_TRUE(fs::writeAtomically(tiles + "/b_0_1.jpg", "longer than its next version"));
    ASSERT_TRUE(fs::writeAtomically(tiles + "/other_0_0.jpg", "another picture"));
    struct stat before {};
    // Notes the inode now, to tell later whether the file was rewritten in place or created anew.
    ASSERT_EQ(::stat((tiles + "/b_0_0.jpg").c_str(), &before), 0);
    {
        fs::StagedDirectory again(tiles);
        ASSERT_TRUE(again.valid());
        // From the start of a writer until its commit, readers find nothing at the path once an
        // existing directory has been taken in.
        EXPECT_FALSE(fs::exists(tiles));
        // This file grows from one byte to two and the next shrinks from a sentence to one byte,
        // so old bytes left after the end would show. other_0_0.jpg is not written again and is
        // missing from the listing after the commit.
        ASSERT_TRUE(again.write("b_0_0.jpg", platform::Data{8, 9}));
        ASSERT_TRUE(again.write("b_0_1.jpg", platform::Data{11}));
        ASSERT_TRUE(again.write("b_1_0.jpg", platform::Data{10}));
        ASSERT_TRUE(again.commit());
    }
    EXPECT_EQ(fs::contentsOfDirectory(tiles), (std::vector<std::string>{"b_0_0.jpg", "b_0_1.jpg", "b_1_0.jpg"}));
    EXPECT_EQ(fs::readFile(tiles + "/b_0_0.jpg"), (platform::Data{8, 9}));
    EXPECT_EQ(fs::readFile(tiles + "/b_0_1.jpg"), (platform::Data{11}));
    struct stat after {};
    ASSERT_EQ(::stat((tiles + "/b_0_0.jpg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // One given up before its commit leaves nothing, neither of its own nor of what it took in.
    {
        // Three committed files stand at the path at this point. They are taken in and go with the
        // writer when the scope ends without a commit, so giving up costs the old content too.
        fs::StagedDirectory dropped(tiles);
        ASSERT_TRUE(dropped.write("c_0_0.jpg", platform::Data{6}));
    }
    EXPECT_FALSE(fs::exists(tiles));
    EXPECT_TRUE(namesStartingWith(parent, ".77.staged-").empty());
    // Under a file, there is no directory to make.
    ASSERT_TRUE(fs::writeAtomically(path("plain"), "x"));
    // The parent is an ordinary file. The constructor does not report this itself, so callers have
    // to ask valid() or check the results of write and commit.
    fs::StagedDirectory underFile(path("plain/77"));
    EXPECT_FALSE(underFile.valid());
    EXPECT_FALSE(underFile.write("d_0_0.jpg", platform::Data{1}));
    EXPECT_FALSE(underFile.commit());
}

// Writers of one path on threads of their own, as the tile cache's writers are: one that commits
// again and again, others that begin (sweeping for leftovers as they do) and give up. A sweep never
// takes the directory another writer is taking in, or the empty one it made for it, so every writer
// gets its directory.
TEST_F(FileManagerTest, AStagedDirectoryBeingTakenInIsNeverSweptAway) {
    const std::string tiles = path("cache/77");
    constexpr int kCommits = 150;
    // Atomic because the main thread sets it while the others poll it; notValid is raised from all
    // four threads.
    std::atomic<bool> done{false};
    std::atomic<int> notValid{0};
    std::vector<std::thread> others;
    for (int i = 0; i < 3; ++i) {
        others.emplace_back([&] {
            while (!done) {
                // Begun and dropped in one turn of the loop: construction sweeps and takes in
                // whatever stands at the path, and destruction removes it. The committed kept.jpg
                // may thus vanish at any time, which is why its content is not checked.
                fs::StagedDirectory givenUp(tiles);
                if (!givenUp.valid()) ++notValid;
            }
        });
    }
    int committed = 0;
    for (int i = 0; i < kCommits; ++i) {
        fs::StagedDirectory writer(tiles);
        if (!writer.valid()) {
            ++notValid;
            continue;
        }
        if (writer.write("kept.jpg", platform::Data{static_cast<std::uint8_t>(i)}) && writer.commit()) ++committed;
    }
    // Set before the joins, as the other threads loop until they see it.
    done = true;
    for (auto& thread : others) thread.join();
    // Validity is strict: a single writer without a directory fails the test. For commits it is
    // enough that some went through.
    EXPECT_EQ(notValid, 0);
    EXPECT_GT(committed, 0);
}

TEST_F(FileManagerTest, FailedAtomicWriteKeepsTheOldStateAndNoTemporaryFile) {
    EXPECT_FALSE(fs::writeAtomically(path("missing/file"), "x"));
    ASSERT_TRUE(fs::createDirectory(path("folder")));
    ASSERT_TRUE(fs::writeAtomically(path("folder/inner"), "kept"));
    // A file cannot take the place of a directory, so the last step of the write fails; the folder
    // and its content stay.
    EXPECT_FALSE(fs::writeAtomically(path("folder"), "over a directory"));
    // The listing would also show a temporary file left by either failed write.
    EXPECT_EQ(fs::contentsOfDirectory(dir_), std::vector<std::string>{"folder"});
    EXPECT_EQ(fs::readText(path("folder/inner")), "kept");
}

TEST_F(FileManagerTest, LeftoversOfKilledWritesGoAndDamagedFilesStepAside) {
    const std::string file = path("TaskInfoTemp.xml");
    // Leftovers are named with a dot, the file's name, another dot and six characters. The third
    // name has seven after the last dot and the fourth belongs to TaskInfo.xml, so both must
    // survive. The last is the file itself.
    for (const char* name : {".TaskInfoTemp.xml.a1B2c3", ".TaskInfoTemp.xml.zzzzzz", ".TaskInfoTemp.xml.longer1",
                             ".TaskInfo.xml.a1B2c3", "TaskInfoTemp.xml"}) {
        // The content of each file is its own name, which is what the check of the first damaged
        // file below reads back.
        ASSERT_TRUE(fs::writeAtomically(path(name), std::string_view(name)));
    }
    fs::removeLeftoverTemporaryFiles(file);
    EXPECT_EQ(fs::contentsOfDirectory(dir_),
              (std::vector<std::string>{".TaskInfo.xml.a1B2c3", ".TaskInfoTemp.xml.longer1", "TaskInfoTemp.xml"}))
        << "only what a write of that file leaves";

    // Setting aside is a move: the original path is free afterwards, and a second damaged file
    // gets a number instead of replacing the first.
    EXPECT_EQ(fs::setAside(file), file + ".damaged");
    ASSERT_TRUE(fs::writeAtomically(file, std::string_view("second")));
    EXPECT_EQ(fs::setAside(file), file + ".2.damaged") << "an earlier one is never replaced";
    EXPECT_EQ(fs::readText(file + ".damaged"), "TaskInfoTemp.xml");
    EXPECT_EQ(fs::readText(file + ".2.damaged"), "second");
    EXPECT_FALSE(fs::exists(file));
    // With no file at the path there is nothing to move, and the result is empty.
    EXPECT_FALSE(fs::setAside(file));

    // A file whose intact part stays in use: a copy, told once for the same bytes, however often read.
    const auto keepCopy = [&] {
        // The message goes to stderr, so it is captured around the call. An empty capture means
        // the call succeeded silently.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(fs::keepDamagedCopy(file, "test", "damaged within"));
        return testing::internal::GetCapturedStderr();
    };
    ASSERT_TRUE(fs::writeAtomically(file, std::string_view("partly read")));
    EXPECT_NE(keepCopy().find("a copy was set aside as " + file + ".damaged"), std::string::npos);
    // The bytes equal those of the copy already kept, so nothing is reported again.
    EXPECT_EQ(keepCopy(), "");
    // Unlike setAside, keeping a copy does replace the earlier .damaged file, which held another
    // text until now.
    EXPECT_EQ(fs::readText(file + ".damaged"), "partly read");
    EXPECT_EQ(fs::readText(file), "partly read");
    // Different bytes count as new damage: they are reported again and the copy is renewed.
    ASSERT_TRUE(fs::writeAtomically(file, std::string_view("damaged again")));
    EXPECT_NE(keepCopy().find("a copy was set aside"), std::string::npos);
    EXPECT_EQ(fs::readText(file + ".damaged"), "damaged again");
}

TEST_F(FileManagerTest, ReadsOnlyFilesAndTextOnlyWhenUtf8) {
    // The byte 0xFF cannot occur in UTF-8, so the file is refused as text but still readable as
    // bytes.
    ASSERT_TRUE(fs::writeAtomically(path("bad"), std::string_view("ok\xFF")));
    EXPECT_EQ(fs::readText(path("bad")), std::nullopt);
    EXPECT_EQ(fs::readFile(path("bad"))->size(), 3u);
    EXPECT_EQ(fs::readFile(dir_), std::nullopt);
    EXPECT_EQ(fs::readFile(path("absent")), std::nullopt);
    ASSERT_TRUE(fs::writeAtomically(path("empty"), ""));
    // An empty file gives an empty text, not the missing value that stands for a failure.
    EXPECT_EQ(fs::readText(path("empty")), "");
}

TEST_F(FileManagerTest, CreatesAndRemovesDirectories) {
    // Without leave to make parents, the missing "a" makes this fail.
    EXPECT_FALSE(fs::createDirectory(path("a/b"), false));
    EXPECT_TRUE(fs::createDirectory(path("a/b/c"), true, 0700));
    EXPECT_TRUE(fs::isDirectory(path("a/b/c")));
    // The mode applies to the parents made on the way too, so group and others get no access to
    // them either.
    EXPECT_EQ(modeOf(path("a/b")) & 0077, 0u);
    EXPECT_TRUE(fs::createDirectory(path("a/b/c"), false));   // already there
    ASSERT_TRUE(fs::writeAtomically(path("a/b/c/f"), "x"));
    ASSERT_TRUE(fs::writeAtomically(path("plain"), "x"));
    // An existing directory counts as success, but an ordinary file under that name does not.
    EXPECT_FALSE(fs::createDirectory(path("plain")));

    EXPECT_TRUE(fs::removeItem(path("a")));
    EXPECT_FALSE(fs::exists(path("a")));
    // Removing is judged by the outcome, so a caller can repeat it without checking first.
    EXPECT_TRUE(fs::removeItem(path("a")));   // already gone
}

TEST_F(FileManagerTest, MoveAndCopyNeverReplaceAnExistingItem) {
    ASSERT_TRUE(fs::writeAtomically(path("from"), "from"));
    ASSERT_TRUE(fs::writeAtomically(path("to"), "to"));
    // A plain rename would silently replace the target, so refusing it is a promise of moveItem's
    // own.
    EXPECT_FALSE(fs::moveItem(path("from"), path("to")));
    EXPECT_FALSE(fs::copyItem(path("from"), path("to")));
    EXPECT_EQ(fs::readText(path("from")), "from");
    EXPECT_EQ(fs::readText(path("to")), "to");

    EXPECT_TRUE(fs::moveItem(path("from"), path("moved")));
    EXPECT_FALSE(fs::exists(path("from")));
    EXPECT_EQ(fs::readText(path("moved")), "from");
    // The source has moved away already, so there is nothing left to move.
    EXPECT_FALSE(fs::moveItem(path("from"), path("again")));

    ASSERT_TRUE(fs::createDirectory(path("tree/sub")));
    ASSERT_TRUE(fs::writeAtomically(path("tree/sub/f"), "deep"));
    // A directory is copied with everything below it, and the original stays.
    EXPECT_TRUE(fs::copyItem(path("tree"), path("copy")));
    EXPECT_EQ(fs::readText(path("copy/sub/f")), "deep");
    EXPECT_EQ(fs::readText(path("tree/sub/f")), "deep");
}

TEST_F(FileManagerTest, ListsDirectoriesSorted) {
    for (const char* name : {"b", ".hidden", "a", "C"}) ASSERT_TRUE(fs::writeAtomically(path(name), "x"));
    // The order is by byte value: the dot comes before capitals and capitals before small letters,
    // whatever the locale. Hidden names are listed too.
    EXPECT_EQ(fs::contentsOfDirectory(dir_), (std::vector<std::string>{".hidden", "C", "a", "b"}));
    // An absent directory looks the same as an empty one, so a caller who cares must ask whether
    // it exists.
    EXPECT_TRUE(fs::contentsOfDirectory(path("absent")).empty());
}

TEST_F(FileManagerTest, ReportsSizeAndDates) {
    const std::string file = path("f");
    ASSERT_TRUE(fs::writeAtomically(file, "12345"));
    EXPECT_EQ(fs::fileSize(file), 5);
    // The first entry is the access time and the second the modification time. 500'000'000
    // nanoseconds are the .5 expected below.
    const struct timespec times[2] = {{1'400'000'000, 0}, {1'400'000'000, 500'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(fs::modificationDate(file), platform::Date{1'400'000'000.5});
    const auto created = fs::creationDate(file);
    ASSERT_TRUE(created);
    EXPECT_GT(created->secondsSince1970, 1'600'000'000);   // birth (or change) time: now, not the set time
    EXPECT_EQ(fs::fileSize(path("absent")), std::nullopt);
    EXPECT_EQ(fs::creationDate(path("absent")), std::nullopt);
}

TEST_F(FileManagerTest, ExtendedAttributesRoundTrip) {
    const std::string file = path("f");
    ASSERT_TRUE(fs::writeAtomically(file, "x"));
    // The first attempt doubles as a probe: some file systems refuse user attributes, and there
    // the test is skipped, not failed.
    if (!fs::setExtendedAttribute(file, "com.apple.MobileBackup", platform::Data{1})) {
        GTEST_SKIP() << "no user extended attributes on " << dir_;
    }
    EXPECT_EQ(fs::extendedAttribute(file, "com.apple.MobileBackup"), platform::Data{1});
    EXPECT_EQ(fs::extendedAttribute(file, "absent"), std::nullopt);
    EXPECT_FALSE(fs::setExtendedAttribute(path("absent"), "a", platform::Data{1}));
}

TEST_F(FileManagerTest, FreeSpaceCanBeOverridden) {
    const auto total = fs::totalSpace(dir_);
    ASSERT_TRUE(total);
    EXPECT_GT(*total, 0u);
    // The ceiling is all that can be asked for, as other processes change the free space at any
    // time.
    EXPECT_LE(fs::freeSpace(dir_).value(), *total);
    fs::overrideFreeSpace(1234);
    EXPECT_EQ(fs::freeSpace(dir_), 1234u);
    // The override outlives the test object, so it is taken back here; later readings would
    // otherwise stay at 1234.
    fs::overrideFreeSpace(std::nullopt);
    EXPECT_NE(fs::freeSpace(dir_), std::nullopt);
    EXPECT_EQ(fs::totalSpace(path("absent")), std::nullopt);
}

TEST_F(FileManagerTest, MapsWholeFilesReadOnly) {
    ASSERT_TRUE(fs::writeAtomically(path("f"), "mapped bytes"));
    const auto mapped = fs::mapFile(path("f"));
    ASSERT_NE(mapped, nullptr);
    // The mapping has no closing zero byte, so the length has to be passed along.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->bytes()), mapped->size()), "mapped bytes");

    ASSERT_TRUE(fs::writeAtomically(path("empty"), ""));
    int error = 0;
    EXPECT_EQ(fs::mapFile(path("empty"), &error), nullptr);
    // mmap cannot map zero bytes, so an empty file gives no mapping and EINVAL, which tells it
    // from the ENOENT of a missing one.
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(fs::mapFile(path("absent"), &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

TEST(FilePaths, JoinAndSplit) {
    // One slash joins the parts however many meet there, and an empty part adds none.
    EXPECT_EQ(fs::join("a", "b"), "a/b");
    EXPECT_EQ(fs::join("a/", "/b"), "a/b");
    EXPECT_EQ(fs::join("/", "b"), "/b");
    EXPECT_EQ(fs::join("", "b"), "b");
    EXPECT_EQ(fs::join("a", ""), "a");
    // Rows give the path, its last component, its parent and its extension. A slash at the end is
    // ignored and the root is its own parent. The extension is what follows the last dot, in its
    // own case, and a leading dot does not start one.
    struct Case {
        const char* path;
        const char* last;
        const char* parent;
        const char* extension;
    } cases[] = {
        {"/a/b.txt", "b.txt", "/a", "txt"},
        {"/a/b/", "b", "/a", ""},
        {"/a", "a", "/", ""},
        {"/", "/", "/", ""},
        {"a", "a", "", ""},
        {"a//b.tar.GZ", "b.tar.GZ", "a", "GZ"},
        {"dir/.hidden", ".hidden", "dir", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fs::lastComponent(c.path), c.last) << c.path;
        EXPECT_EQ(fs::deletingLastComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(fs::extension(c.path), c.extension) << c.path;
    }
}

TEST(FilePaths, SafeNames) {
    // Three dots are an ordinary name; the special ones are "." and "..".
    for (const char* good : {"a", "photo 1.jpg", "...", ".hidden", "中文"}) EXPECT_TRUE(fs::isSafeName(good)) << good;
    // The length 3 keeps the zero byte inside the view. Without it the text would end at "a",
    // which is a good name.
    for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view("a/b"),
                                 std::string_view("/"), std::string_view("a\0b", 3)}) {
        EXPECT_FALSE(fs::isSafeName(bad)) << bad;
    }
}

TEST(FilePaths, InsideResolvesDotsLexically) {
    // Paths are compared by component after resolving dots, so app2 is not inside app although the
    // text begins the same. For a/../../app/f the first ".." cancels a, the second cancels app,
    // and app/f enters it again. Going up from the root stays at the root, so /../../etc is inside
    // "/".
    struct Case {
        const char* root;
        const char* path;
        bool inside;
    } cases[] = {
        {"/home/app", "/home/app", true},
        {"/home/app", "/home/app/Documents/f", true},
        {"/home/app/", "/home/app/f", true},
        {"/home/app", "/home/app/./a/../f", true},
        {"/home/app", "/home/app/a/../../app/f", true},
        {"/home/app", "/home/app/..", false},
        {"/home/app", "/home/app/../app2/f", false},
        {"/home/app", "/home/app2", false},
        {"/home/app", "/home/app/a/../../../etc/passwd", false},
        {"/home/app", "/home", false},
        {"/", "/../../etc", true},
        {"/home/app/./x/..", "/home/app/f", true},
        {"/home/app", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fs::isInside(c.root, c.path), c.inside) << c.root << " " << c.path;

    // Relative paths are taken from the current directory, so the expectations are built from it
    // instead of a fixed path.
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_TRUE(fs::isInside(cwd, "sub/f"));
    EXPECT_FALSE(fs::isInside(cwd, "../f"));
}

}  // namespace
