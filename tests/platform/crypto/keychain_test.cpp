/*
 * Exercises a password store that keeps an encrypted items file and a key file in a .keychain
 * folder under the sandbox home. The tests go in through Keychain's static calls and also read or
 * damage the two files directly, to check modes, secrecy and recovery. A store that cannot be
 * opened is moved to names ending in ".damaged", reads as empty, and is reported once by
 * takeSetAsideNotice. Keychain's settings are shared by the whole process, so the fixture puts
 * them back after each test.
 */
#include "platform/crypto/keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <future>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

using platform::Data;
using platform::Keychain;
namespace fs = platform::fs;

namespace {

Data blob(std::string_view text) { return Data(text.begin(), text.end()); }

// Keeps only the permission bits, as st_mode also holds the file type. A failed stat gives 0, so a
// missing file cannot pass a check for 0600 or 0700.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class KeychainTest : public SandboxFixture {
protected:
    // A test may have pointed the identity reader at a file in its own home. Without this reset,
    // later tests would seal keys against a path that is no longer theirs.
    ~KeychainTest() override {
        Keychain::setMachineIdentityReader([] { return fs::readFile("/etc/machine-id"); });
        testsupport::clearKeychain();
    }

    std::string folder() const { return fs::join(home(), ".keychain"); }
    // These two names must match what Keychain writes, since the tests open and alter the files
    // behind its back.
    std::string itemsPath() const { return fs::join(folder(), "items.bin"); }
    std::string keyPath() const { return fs::join(folder(), "key"); }
};

TEST_F(KeychainTest, ItemsAreKeptPerServiceAndAccount) {
    EXPECT_EQ(Keychain::password("svc", "alice"), std::nullopt);
    EXPECT_TRUE(Keychain::deletePassword("svc", "alice"));   // nothing to delete

    // A zero at the front and another inside show that values are stored by length, not as C
    // strings.
    const Data binary{0, 1, 0, 255};
    ASSERT_TRUE(Keychain::setPassword("svc", "alice", binary));
    ASSERT_TRUE(Keychain::setPassword("svc", "bob", blob("b")));
    // The same account under another service is a separate item, and an empty value still counts
    // as an item. Below, nullopt means absent and Data{} means present but empty.
    ASSERT_TRUE(Keychain::setPassword("other", "alice", {}));
    EXPECT_EQ(Keychain::password("svc", "alice"), binary);
    EXPECT_EQ(Keychain::password("svc", "bob"), blob("b"));
    EXPECT_EQ(Keychain::password("other", "alice"), Data{});   // empty, yet present

    ASSERT_TRUE(Keychain::setPassword("svc", "alice", blob("replaced")));
    EXPECT_EQ(Keychain::password("svc", "alice"), blob("replaced"));

    // Deleting one item must leave those that share only its service or only its account.
    ASSERT_TRUE(Keychain::deletePassword("svc", "alice"));
    EXPECT_EQ(Keychain::password("svc", "alice"), std::nullopt);
    EXPECT_EQ(Keychain::password("svc", "bob"), blob("b"));
    EXPECT_EQ(Keychain::password("other", "alice"), Data{});
}

TEST_F(KeychainTest, StoreIsEncryptedPrivateAndOutlivesTheAppData) {
    const std::string secret = "operator-access-token-0123456789";
    ASSERT_TRUE(Keychain::setPassword("cloudvelto.session", "alice", blob(secret)));

    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(itemsPath()), 0600u);
    EXPECT_EQ(modeOf(keyPath()), 0600u);
    const auto stored = fs::readFile(itemsPath());
    ASSERT_TRUE(stored);
    // The service and account names must not be readable in the file either, not just the secret.
    // std::search returns the end when it finds nothing.
    for (const std::string& clear : {secret, std::string("cloudvelto.session"), std::string("alice")})
        EXPECT_EQ(std::search(stored->begin(), stored->end(), clear.begin(), clear.end()), stored->end()) << clear;

    // The keychain folder lies directly under the home, so wiping both app folders must leave the
    // item readable.
    ASSERT_TRUE(fs::removeItem(platform::Sandbox::documents()));
    ASSERT_TRUE(fs::removeItem(platform::Sandbox::library()));
    EXPECT_EQ(Keychain::password("cloudvelto.session", "alice"), blob(secret));
}

TEST_F(KeychainTest, TheKeyIsSealedToTheMachineAndAnOldPlainKeyIsSealedOnFirstUse) {
    const std::string machineA = fs::join(home(), "machine-a");
    const std::string machineB = fs::join(home(), "machine-b");
    // This file is never written, so a reader pointed at it finds no identity.
    const std::string none = fs::join(home(), "no-machine-id");
    ASSERT_TRUE(fs::writeAtomically(machineA, std::string_view("0123456789abcdef0123456789abcdef\n"), 0644));
    ASSERT_TRUE(fs::writeAtomically(machineB, std::string_view("fedcba9876543210fedcba9876543210\n"), 0644));

    // Without a machine identity the key is written plain, as earlier versions did.
    Keychain::setMachineIdentityReader([path = none] { return fs::readFile(path); });
    ASSERT_TRUE(Keychain::setPassword("svc", "alice", blob("secret")));
    const auto plain = fs::readFile(keyPath());
    ASSERT_TRUE(plain);
    // A plain key file is just the 32 key bytes, which is what the sealed form is compared with
    // below.
    ASSERT_EQ(plain->size(), 32u);

    // With one, the plain key is sealed on first use and the items still open.
    Keychain::setMachineIdentityReader([path = machineA] { return fs::readFile(path); });
    // This read does two things: it opens the items with the plain key and rewrites the key file
    // in sealed form.
    EXPECT_EQ(Keychain::password("svc", "alice"), blob("secret"));
    const auto sealed = fs::readFile(keyPath());
    ASSERT_TRUE(sealed);
    EXPECT_NE(sealed->size(), 32u);
    // A different length alone would not show sealing, so the raw key must not appear anywhere in
    // the new file.
    EXPECT_EQ(std::search(sealed->begin(), sealed->end(), plain->begin(), plain->end()), sealed->end());
    EXPECT_EQ(modeOf(keyPath()), 0600u);
    // The first read began from the plain key; this one has the sealed file to work with. Sealing
    // is no damage, so no notice may follow.
    EXPECT_EQ(Keychain::password("svc", "alice"), blob("secret"));
    EXPECT_FALSE(Keychain::takeSetAsideNotice());

    // The home carried to another machine opens nothing: the store is set aside and the app told.
    Keychain::setMachineIdentityReader([path = machineB] { return fs::readFile(path); });
    // The sealed key belongs to machine A's identity, so under B it cannot be opened and the item
    // reads as absent.
    EXPECT_EQ(Keychain::password("svc", "alice"), std::nullopt);
    EXPECT_TRUE(Keychain::takeSetAsideNotice());
}

// A store that cannot be read is set aside as it was, and the app is told once.
TEST_F(KeychainTest, DamagedStoreReadsEmptyIsSetAsideAndReplacedByTheNextWrite) {
    struct Case {
        const char* name;
        // Kept as a function so that the damage is done inside the loop, after an item has been
        // stored and both files exist.
        std::function<void()> damage;
    };
    // Reads the whole file, lets the caller change the bytes and writes them back with the store's
    // own mode. ASSERT_TRUE in a lambda leaves only the lambda, not the test.
    auto rewrite = [](const std::string& path, const std::function<void(Data&)>& change) {
        Data content = fs::readFile(path).value_or(Data{});
        change(content);
        ASSERT_TRUE(fs::writeAtomically(path, content, 0600));
    };
    const Case cases[] = {
        {"flipped byte", [&] { rewrite(itemsPath(), [](Data& d) { d[d.size() / 2] ^= 0x01; }); }},
        {"truncated", [&] { rewrite(itemsPath(), [](Data& d) { d.resize(d.size() - 1); }); }},
        {"too short", [&] { rewrite(itemsPath(), [](Data& d) { d.resize(3); }); }},
        {"not ours", [&] { rewrite(itemsPath(), [](Data& d) { d = blob("<plist>nothing here</plist>"); }); }},
        {"key cut", [&] { rewrite(keyPath(), [](Data& d) { d.resize(16); }); }},
        // As long as a plain key of an earlier version: never sealed over as if it were one.
        {"key cut to a plain key's length", [&] { rewrite(keyPath(), [](Data& d) { d.resize(32); }); }},
        {"key gone", [&] { ASSERT_TRUE(fs::removeItem(keyPath())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Keychain::setPassword("svc", "old", blob("lost")));
        // No notice may be pending before the damage, or the one taken later would prove nothing.
        EXPECT_FALSE(Keychain::takeSetAsideNotice());
        c.damage();
        // Both files are copied before the next read, because that read moves them away. In the
        // "key gone" case damagedKey is nullopt, and the check below then expects no key.damaged
        // file.
        const auto damaged = fs::readFile(itemsPath());
        const auto damagedKey = fs::readFile(keyPath());
        EXPECT_EQ(Keychain::password("svc", "old"), std::nullopt);
        EXPECT_EQ(fs::readFile(itemsPath() + ".damaged"), damaged);
        EXPECT_FALSE(fs::exists(itemsPath()));
        // The key that opened nothing goes with the items, as it was.
        EXPECT_EQ(fs::readFile(keyPath() + ".damaged"), damagedKey);
        EXPECT_FALSE(fs::exists(keyPath()));

        // The write has to start a new store with a new key, since both files are gone. The lost
        // item must not come back with it.
        ASSERT_TRUE(Keychain::setPassword("svc", "new", blob("kept")));
        EXPECT_EQ(Keychain::password("svc", "new"), blob("kept"));
        EXPECT_EQ(Keychain::password("svc", "old"), std::nullopt);
        EXPECT_EQ(fs::readFile(itemsPath() + ".damaged"), damaged);   // the next write leaves it
        // The notice outlasts the successful write and is cleared by the first call that takes it.
        EXPECT_TRUE(Keychain::takeSetAsideNotice());
        EXPECT_FALSE(Keychain::takeSetAsideNotice());
        // Each case needs a fresh start; a key.damaged left by an earlier one could upset the "key
        // gone" comparison.
        testsupport::clearKeychain();
    }
    // The notice reads the store when nothing has read it yet in this launch.
    ASSERT_TRUE(Keychain::setPassword("svc", "old", blob("lost")));
    ASSERT_TRUE(fs::writeAtomically(itemsPath(), blob("damaged"), 0600));
    // No password is read between the damage and this call, so the ".damaged" file checked next
    // comes from the notice call itself.
    EXPECT_TRUE(Keychain::takeSetAsideNotice());
    EXPECT_TRUE(fs::exists(itemsPath() + ".damaged"));
}

TEST_F(KeychainTest, ConcurrentWritersLoseNothing) {
    // Six threads store 8 items each, and all 48 share one items file. A writer that saved from a
    // stale copy would drop another's items.
    std::vector<std::future<bool>> writers;
    for (int t = 0; t < 6; ++t)
        writers.push_back(std::async(std::launch::async, [t] {
            bool stored = true;
            // The &= remembers a failure but lets the remaining writes go on.
            for (int i = 0; i < 8; ++i)
                stored &= Keychain::setPassword("svc", std::to_string(t) + "/" + std::to_string(i), blob(std::to_string(i)));
            return stored;
        }));
    // get() waits for each thread, so the reads below start after all writes are done. Thread 3's
    // item 5, for example, is account "3/5" with value "5".
    for (auto& writer : writers) EXPECT_TRUE(writer.get());
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Keychain::password("svc", std::to_string(t) + "/" + std::to_string(i)), blob(std::to_string(i)));
}

}  // namespace
