// The address book stand-in: people in a stable order, kept in the sandbox's Library, read only
// with access, and an access request answered later off the main thread.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/device/address_book.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::AddressBook;

class AddressBookTest : public SandboxFixture {
protected:
    void TearDown() override {
        AddressBook::shared().removeAll();
        AddressBook::shared().resetAuthorization();
    }
};

TEST_F(AddressBookTest, PeopleKeepTheirOrderIdsAndLabelledNumbers) {
    auto& book = AddressBook::shared();
    book.setAuthorizationStatus(AddressBook::Authorized);
    const auto first = book.addPerson({0, "王", "五", {{platform::kAddressBookMobileLabel, "138 0000 0001"}}});
    const auto second = book.addPerson({0, "赵", "六", {{platform::kAddressBookWorkLabel, "010-8888"},
                                                         {platform::kAddressBookHomeLabel, "010-9999"}}});
    EXPECT_LT(first, second);
    const auto people = book.people();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].id, first);
    EXPECT_EQ(people[0].lastName, "王");
    EXPECT_EQ(people[1].phones.size(), 2u);
    EXPECT_EQ(people[1].phones[0].label, platform::kAddressBookWorkLabel);
    EXPECT_EQ(people[1].phones[1].number, "010-9999");
    // Stored in the Library, outside the app's data.
    EXPECT_TRUE(platform::fs::exists(platform::fs::join(platform::Sandbox::library(), "AddressBook/AddressBook.sqlitedb")));

    book.setAuthorizationStatus(AddressBook::Denied);
    EXPECT_TRUE(book.people().empty());
}

// The people of the device are their owner's alone, also in a book an older build left readable.
TEST_F(AddressBookTest, TheBookAndItsFolderAreTheOwnersAlone) {
    const std::string folder = platform::fs::join(platform::Sandbox::library(), "AddressBook");
    const std::string path = platform::fs::join(folder, "AddressBook.sqlitedb");
    ASSERT_TRUE(platform::fs::createDirectory(folder, true, 0755));
    ASSERT_TRUE(platform::fs::writeAtomically(path, std::string_view(), 0644));
    auto& book = AddressBook::shared();
    book.setAuthorizationStatus(AddressBook::Authorized);
    book.addPerson({0, "王", "五", {{platform::kAddressBookMobileLabel, "138 0000 0001"}}});
    ASSERT_EQ(book.people().size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(AddressBookTest, AnAccessRequestWaitsForTheAnswerAndHearsItOffTheMainThread) {
    platform::RunLoop::main();   // this thread is the main one
    auto& book = AddressBook::shared();
    ASSERT_EQ(book.authorizationStatus(), AddressBook::NotDetermined);
    // (granted, on the main thread) of the answer.
    const testsupport::Handoff<std::pair<bool, bool>> answer;
    book.requestAccess([answer](bool yes) { answer.set({yes, platform::RunLoop::isMainThread()}); });
    EXPECT_EQ(book.pendingAccessRequests(), 1u);
    EXPECT_EQ(answer.sets(), 0);
    book.answerAccessRequest(true);
    const auto heard = answer.take();
    ASSERT_TRUE(heard);
    EXPECT_EQ(answer.sets(), 1);
    EXPECT_TRUE(heard->first);
    EXPECT_FALSE(heard->second);
    EXPECT_EQ(book.authorizationStatus(), AddressBook::Authorized);
    EXPECT_EQ(book.pendingAccessRequests(), 0u);
}

}  // namespace
