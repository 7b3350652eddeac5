/*
 * Checks UserDefaults as a typed key-value store over a property list file, from single reads to
 * recovery of a damaged file. Setters change memory only; synchronize, an exit flush, destruction
 * or a change of home brings the changes to disk. The tests look at the file through a second
 * UserDefaults on the same path, which knows only what was written. Restart drops the loaded
 * values so that the next read loads the file, and the damage tests place their files between
 * those two steps.
 */
#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/exit_flush.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/object.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "support/sandbox_fixture.h"
#include "support/stored_mutations.h"

using platform::Array;
using platform::Data;
using platform::Date;
using platform::Dictionary;
using platform::UserDefaults;
using platform::Value;
namespace fs = platform::fs;

namespace {

class UserDefaultsTest : public SandboxFixture {
protected:
    // Worked out anew on each call, because tests change the home and the path follows it.
    static std::string standardFile() { return fs::join(platform::Sandbox::preferences(), "com.cloudvelto.client.plist"); }
    // Writes what is pending and forgets every value, as a new process starts: the home set again.
    static void restart() { ASSERT_TRUE(platform::Sandbox::setHome(platform::Sandbox::home())); }

    // One object for the whole process, reached again after a change of home. Only its contents
    // are exchanged.
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(UserDefaultsTest, TypedValuesRoundTrip) {
    defaults.setBool(true, "allow2gOr3g");
    defaults.setInteger(-1, "NEWGROUPSAPCECOUNT");
    defaults.setDouble(2.5, "ratio");
    EXPECT_TRUE(defaults.setObject("MEUserDefaults", "MEUserDefaults"));
    EXPECT_TRUE(defaults.setObject(Data{1, 2}, "blob"));
    EXPECT_TRUE(defaults.setObject(Date{1700000000.5}, "openAlertOriTime"));
    EXPECT_TRUE(defaults.setObject(Array{1, "x"}, "list"));
    EXPECT_TRUE(defaults.setObject(Dictionary{{"k", 1}}, "map"));

    EXPECT_TRUE(defaults.boolForKey("allow2gOr3g"));
    EXPECT_EQ(defaults.integerForKey("NEWGROUPSAPCECOUNT"), -1);
    EXPECT_EQ(defaults.objectForKey("NEWGROUPSAPCECOUNT"), Value(-1)) << "an integer, not a real";
    EXPECT_EQ(defaults.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(defaults.stringForKey("MEUserDefaults"), "MEUserDefaults");
    EXPECT_EQ(defaults.dataForKey("blob"), (Data{1, 2}));
    EXPECT_EQ(defaults.dateForKey("openAlertOriTime"), Date{1700000000.5});
    EXPECT_EQ(defaults.arrayForKey("list"), (Array{1, "x"}));
    EXPECT_EQ(defaults.dictionaryForKey("map"), (Dictionary{{"k", 1}}));
}

TEST_F(UserDefaultsTest, ReadersConvertOrGiveNothing) {
    defaults.setInteger(42, "number");
    defaults.setObject("12abc", "text");
    defaults.setObject("YES", "yes");
    EXPECT_EQ(defaults.stringForKey("number"), "42");
    // A text is read up to where its number ends, so 12abc gives 12. Readers of data, arrays and
    // strings return nothing when the value is missing or can't be converted, whereas the integer
    // and bool readers fall back to 0 and false.
    EXPECT_EQ(defaults.integerForKey("text"), 12);
    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_FALSE(defaults.dataForKey("text"));
    EXPECT_FALSE(defaults.arrayForKey("number"));
    EXPECT_FALSE(defaults.stringForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_TRUE(defaults.objectForKey("missing").isNull());
}

TEST_F(UserDefaultsTest, SynchronizeWritesTheFileANewProcessReads) {
    defaults.setInteger(5, "sortType");
    // Written to the file first and removed afterwards, so the test shows that a removal reaches
    // the file too.
    defaults.setObject("gone", "removed");
    EXPECT_TRUE(defaults.synchronize());
    defaults.removeObjectForKey("removed");
    EXPECT_TRUE(defaults.synchronize());

    UserDefaults restarted(standardFile());   // a new process reading the same file
    EXPECT_EQ(restarted.integerForKey("sortType"), 5);
    EXPECT_TRUE(restarted.objectForKey("removed").isNull());
}

TEST_F(UserDefaultsTest, ChangesSurviveANormalRestartWithoutSynchronize) {
    defaults.registerDefaults({{"sortType", 2}});
    defaults.setInteger(6, "sortType");
    // No synchronize came before this. The 6 survives because setting the home writes what is
    // pending, and it wins over the registered 2.
    restart();
    EXPECT_EQ(defaults.integerForKey("sortType"), 6);

    const std::string path = fs::join(home(), "own.plist");
    {
        UserDefaults own(path);
        // The object is destroyed at the end of this scope, and that alone has to write the value
        // the next line reads.
        own.setBool(true, "canShowFlowPrompt");
    }
    EXPECT_TRUE(UserDefaults(path).boolForKey("canShowFlowPrompt"));
}

// A program that leaves without exit handlers runs the exit flushes first: the last change made
// without synchronize is in the file a new process reads.
TEST_F(UserDefaultsTest, TheExitFlushesWriteAChangeMadeWithoutSynchronize) {
    defaults.setBool(false, "EnableAutoBackup_demo");
    // Puts an explicit false into the file, so the check below tells an unwritten change from a
    // written one.
    ASSERT_TRUE(defaults.synchronize());
    defaults.setBool(true, "EnableAutoBackup_demo");
    EXPECT_FALSE(UserDefaults(standardFile()).boolForKey("EnableAutoBackup_demo")) << "not written yet";

    platform::runExitFlushes();
    EXPECT_TRUE(UserDefaults(standardFile()).boolForKey("EnableAutoBackup_demo"));
    platform::runExitFlushes();   // again: nothing changed, nothing lost
    EXPECT_TRUE(UserDefaults(standardFile()).boolForKey("EnableAutoBackup_demo"));
}

TEST_F(UserDefaultsTest, LoadsLazilyFromTheFile) {
    // Written past the defaults object. The value is still found because the file is read at the
    // first access and not earlier.
    ASSERT_TRUE(platform::plist::writeFile(standardFile(), Value(Dictionary{{"sortType", 3}})));
    EXPECT_EQ(defaults.integerForKey("sortType"), 3);
}

TEST_F(UserDefaultsTest, UnreadableFileCountsAsEmpty) {
    ASSERT_TRUE(fs::writeAtomically(standardFile(), std::string_view("not a plist")));
    // Content that is no property list gives no values and no error. Later changes can be stored
    // as usual, and the file is then replaced by a readable one.
    EXPECT_TRUE(defaults.objectForKey("sortType").isNull());
    defaults.setInteger(2, "sortType");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(standardFile()).integerForKey("sortType"), 2);
}

TEST_F(UserDefaultsTest, RegisteredValuesAreFallbacksNeverStored) {
    defaults.registerDefaults({{"sortType", 2}, {"allow2gOr3g", true}});
    // A second registration adds to the first: it replaces the value of the same key and leaves
    // the other key alone.
    defaults.registerDefaults({{"sortType", 4}});
    EXPECT_EQ(defaults.integerForKey("sortType"), 4);
    EXPECT_TRUE(defaults.boolForKey("allow2gOr3g"));
    defaults.setInteger(7, "sortType");
    EXPECT_EQ(defaults.integerForKey("sortType"), 7);
    // Removing the stored 7 uncovers the registered 4 again.
    defaults.removeObjectForKey("sortType");
    EXPECT_EQ(defaults.integerForKey("sortType"), 4);

    // A stored value gives synchronize something to write. The registered keys must then be
    // missing from that file.
    defaults.setBool(false, "other");
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults restarted(standardFile());
    EXPECT_TRUE(restarted.objectForKey("sortType").isNull());
    EXPECT_TRUE(restarted.objectForKey("allow2gOr3g").isNull());
}

TEST_F(UserDefaultsTest, RefusesValuesAPropertyListCannotHold) {
    defaults.setInteger(1, "key");
    // A null inside an array and a plain object have no form in a property list. The refused calls
    // leave the earlier value in place.
    EXPECT_FALSE(defaults.setObject(Array{1, Value()}, "key"));
    EXPECT_FALSE(defaults.setObject(std::make_shared<platform::Object>(), "key"));
    EXPECT_EQ(defaults.objectForKey("key"), Value(1));
    // A null as the value itself is accepted and acts as a removal.
    EXPECT_TRUE(defaults.setObject(Value(), "key"));
    EXPECT_TRUE(defaults.objectForKey("key").isNull());
}

// The standard defaults belong to the home: another home reads its own file, and what was not yet
// written goes to the former home's file.
TEST_F(UserDefaultsTest, TheStandardDefaultsFollowTheHome) {
    defaults.registerDefaults({{"registered", 1}});
    defaults.setInteger(1, "stored");
    const std::string first = standardFile();
    // Moves the home for as long as it lives, so the path worked out next is a different one.
    const TemporarySandbox other;
    const std::string second = standardFile();
    ASSERT_NE(first, second);
    EXPECT_TRUE(defaults.objectForKey("stored").isNull());
    // Registered values are dropped with the stored ones and don't carry over to the new home.
    EXPECT_TRUE(defaults.objectForKey("registered").isNull());
    // The 1 was still pending when the home changed, and it landed in the file of the home it was
    // set under.
    EXPECT_EQ(UserDefaults(first).integerForKey("stored"), 1);
    defaults.setInteger(2, "stored");
    // Going back writes the pending 2 to the second file and loads the first again. Neither value
    // leaks into the other home.
    ASSERT_TRUE(platform::Sandbox::setHome(home()));
    EXPECT_EQ(defaults.integerForKey("stored"), 1);
    EXPECT_EQ(UserDefaults(second).integerForKey("stored"), 2);
}

TEST_F(UserDefaultsTest, AWriteAfterTheHomeIsRemovedDoesNotMakeItAgain) {
    std::string removed;
    {
        const TemporarySandbox gone;
        removed = gone.home();
        // Still pending when the sandbox goes away with its folder at the end of this scope.
        defaults.setInteger(1, "stored");
    }
    // The defaults still follow the removed home until another is set.
    defaults.setInteger(2, "stored");
    // The change can't be written, which is reported as false. Creating the missing folders in
    // order to succeed would bring the removed home back.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(fs::exists(removed));
    // Changing the home normally writes pending values to the former one, so this is the second
    // occasion on which the removed folder could reappear.
    ASSERT_TRUE(platform::Sandbox::setHome(home()));
    EXPECT_FALSE(fs::exists(removed));
    defaults.setInteger(3, "stored");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(standardFile()).integerForKey("stored"), 3);
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 100; ++i) {
                // Thread and index together give 8 * 100 = 800 distinct keys, so each thread can
                // expect to read back exactly what it has just written.
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                defaults.setInteger(i, key);
                EXPECT_EQ(defaults.integerForKey(key), i);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Called after the joins, so the file holds the final state of all 800 keys, which a separate
    // reader then checks.
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults restarted(standardFile());
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 100; ++i) EXPECT_EQ(restarted.integerForKey("k" + std::to_string(t) + "_" + std::to_string(i)), i);
    }
}

}  // namespace

namespace {

TEST_F(UserDefaultsTest, HostilePreferencesAreRefusedAtOnceAndSetAside) {
    // Only 212 bytes long, so the time measured below says something about the structure of the
    // file and not about its size.
    const Data hostile = storedfiles::sharedChildrenPreferences();
    ASSERT_EQ(hostile.size(), 212u);
    ASSERT_TRUE(fs::createDirectory(platform::Sandbox::preferences()));
    ASSERT_TRUE(fs::writeAtomically(standardFile(), hostile));
    Value value;
    // The first read does the loading, so it has to happen inside the timed call.
    const double ms = storedfiles::millisecondsOf([&] { value = defaults.objectForKey("Bomb"); });
    EXPECT_LT(ms, 2000.0);   // a blow-up takes minutes, not seconds
    EXPECT_TRUE(value.isNull()) << "no backup: the defaults start empty";
    EXPECT_EQ(fs::readFile(standardFile() + ".damaged"), hostile) << "set aside as it was";

    defaults.setInteger(3, "sortType");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(standardFile()).integerForKey("sortType"), 3);
    // Writing new preferences replaces the main file but leaves the copy beside it untouched.
    EXPECT_EQ(fs::readFile(standardFile() + ".damaged"), hostile) << "never written over";
}

TEST_F(UserDefaultsTest, ADamagedFileGivesWayToItsBackup) {
    defaults.setObject("张三", "loginName");
    defaults.setInteger(5, "sortType");
    // Leaves a good file and its backup on disk. The restart forgets the loaded values, without
    // which the replaced file would never be read.
    ASSERT_TRUE(defaults.synchronize());
    restart();
    ASSERT_TRUE(fs::writeAtomically(standardFile(), storedfiles::sharedChildrenPreferences()));
    EXPECT_EQ(defaults.stringForKey("loginName"), "张三");
    EXPECT_EQ(defaults.integerForKey("sortType"), 5);
    EXPECT_TRUE(fs::exists(standardFile() + ".damaged"));
    // Nothing was set since loading, yet the main file must be written again, because the values
    // came from the backup.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(standardFile()).integerForKey("sortType"), 5) << "the file is written again";
}

// Seeded damage of the preferences file, with and without its backup: every value the damaged
// byte did not touch comes back.
TEST_F(UserDefaultsTest, SeededDamageKeepsEveryUntouchedValue) {
    Dictionary original;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(10 + i);
        // Gives three kinds of value in turn. For i = 4 the key is key1414 with the integer 1004,
        // for i = 5 it is key1515 with an array of the text 15 and the number 5.
        original.set("key" + n + n, i % 3 == 0 ? Value("text " + n) : i % 3 == 1 ? Value(1000 + i) : Value(Array{n, i}));
    }
    for (const auto& [key, value] : original) defaults.setObject(value, key);
    ASSERT_TRUE(defaults.synchronize());
    const Data good = *fs::readFile(standardFile());
    const Data backup = *fs::readFile(standardFile() + ".bak");
    // Links each key to the byte positions that belong to its entry, so a damaged position can
    // later be matched with the values it may have changed.
    const auto entries = storedfiles::plistEntryBytes(good);
    ASSERT_EQ(entries.size(), original.size());
    storedfiles::ByteSet structure;
    storedfiles::BplistLayout(good).collectOwn(storedfiles::BplistLayout(good).root(), structure);
    // Positions whose damage isn't confined to one entry; they are skipped in the case without a
    // backup.
    const auto frame = storedfiles::frameBytes(good.size(), entries, structure);

    struct Case {
        const char* what;
        bool withBackup;
    } cases[] = {{"with its backup", true}, {"without a backup", false}};
    for (const auto& c : cases) {
        for (const auto& m : storedfiles::mutations(good, 1000, c.withBackup ? 1 : 2)) {
            // Comes before the files are removed, because it may write pending values. After it
            // the defaults hold nothing, and the next read takes the files placed below.
            restart();
            fs::removeItem(standardFile());
            fs::removeItem(standardFile() + ".bak");
            // The existence of this file is used below as a sign that loading refused the main
            // file, so one left from an earlier round would mislead.
            fs::removeItem(standardFile() + ".damaged");
            ASSERT_TRUE(storedfiles::writeBytes(standardFile(), storedfiles::applied(good, m)));
            if (c.withBackup) {
                ASSERT_TRUE(storedfiles::writeBytes(standardFile() + ".bak", backup));
            }
            // The key doesn't exist; the call is only there to make the defaults load, under a
            // time limit.
            const double ms = storedfiles::millisecondsOf([&] { defaults.objectForKey("any"); });
            ASSERT_LT(ms, 10000.0) << c.what << ", byte " << m.at;
            if (c.withBackup) {
                // A file that reads is taken as it is; one that does not gives way to the backup.
                const bool setAside = fs::exists(standardFile() + ".damaged");
                for (const auto& [key, bytes] : entries) {
                    // Once the main file was set aside, the backup must supply all entries,
                    // including the damaged one. If the file was accepted, the entry containing
                    // the damaged byte may differ and isn't compared.
                    if (setAside || !bytes.count(m.at)) {
                        EXPECT_EQ(defaults.objectForKey(key), original.at(key)) << c.what << ", " << key << ", byte " << m.at;
                    }
                }
                continue;
            }
            // Without a backup, damage to the shared structure can cost more than one entry, so no
            // single value can be demanded.
            if (frame.count(m.at)) continue;
            // Keys that occur more than once after the damage are left out too, since a lookup has
            // no single right answer for them.
            const auto repeated = storedfiles::repeatedKeys(storedfiles::plistKeysAfterDamage(good, storedfiles::applied(good, m)));
            for (const auto& [key, bytes] : entries) {
                if (bytes.count(m.at) || repeated.count(key)) continue;
                EXPECT_EQ(defaults.objectForKey(key), original.at(key)) << c.what << ", " << key << ", byte " << m.at;
            }
        }
    }
}

}  // namespace
