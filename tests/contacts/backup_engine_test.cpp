// The backup engine end to end against the emulator: backup, cloud count and restore, their
// progress, outcomes and toasts, and the handle's unsaved changes after each end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "CmnLib/DataAdditions.h"
#include "CmnLib/EncryptFun.h"
#include "contacts/PersonVCardConverter.h"
#include "contacts_fixture.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace {

using contacts_fixture::ContactsEngineTest;
using contacts_fixture::EngineRecorder;

// Sets one mobile number and leaves every other field at its default, so tests add just what they
// need. The number is stored as given, spaces and dashes included, and the exact cards further
// down expect them back.
platform::AddressBookPerson person(const std::string& last, const std::string& first, const std::string& phone) {
    platform::AddressBookPerson p;
    p.lastName = last;
    p.firstName = first;
    p.phones = {{platform::kAddressBookMobileLabel, phone}};
    return p;
}

// Gives the card that the tests expect for one person, using the app's own converter. The result
// therefore shows order and completeness but not whether the converter itself is right; the fixed
// texts of the tricky-people test cover that.
std::string cardOf(const platform::AddressBookPerson& p) {
    std::string text;
    // The converter is handed a local copy, so the caller's person stays const. It writes its
    // result into text, which has to be declared before it.
    platform::AddressBookPerson copy = p;
    PersonVCardConverter converter(text, copy);
    EXPECT_TRUE(converter.toVCard(1));
    return text;
}

// The files of the app's home, outside the emulator's folder, whose bytes hold the text.
std::vector<std::string> filesHolding(const std::string& text) {
    // An empty result means that no file was found. Returning the paths rather than a bool lets a
    // failed comparison print where the text was left.
    std::vector<std::string> found;
    const std::string home = platform::Sandbox::home();
    for (const auto& item : std::filesystem::recursive_directory_iterator(home)) {
        // Any path with "/emulator" in it is passed over, because the emulator plays the service,
        // and a card kept there is not one left behind by the app.
        if (!item.is_regular_file() || item.path().string().find("/emulator") != std::string::npos) continue;
        const auto bytes = platform::fs::readFile(item.path().string());
        if (bytes && std::string(bytes->begin(), bytes->end()).find(text) != std::string::npos)
            found.push_back(item.path().string());
    }
    return found;
}

TEST_F(ContactsEngineTest, TheCardFileIsItsOwnersOnlyWhileABackupRuns) {
    importPeople({person("张", "三", "138 0013 8000")});
    // Looked at when the upload reads it.
    unsigned mode = 0;
    // The single armed failure hits the upload, so the backup ends in its failure branch, where
    // the removal of the card file is checked as well.
    emulator_->failNextRequests("/contacts", 1, "InternalError");
    ContactManager::instance().starBackupContaction();
    struct stat info {};
    ASSERT_TRUE(pollMainUntil([&] {
        // The file exists for a short time, so every poll looks for it and mode keeps the last
        // value seen. Had no poll found the file, mode would still be 0 and the 0600 check would
        // fail too.
        if (::stat(ContactManager::backupFilePath().c_str(), &info) == 0) mode = info.st_mode & 0777;
        return !toasts.empty();
    }));
    EXPECT_EQ(toasts[0].message, "云端备份失败");
    EXPECT_EQ(mode, 0600u);
    EXPECT_FALSE(platform::fs::exists(ContactManager::backupFilePath())) << "a failed backup leaves no cards behind";
}

// With nobody to send, the engine ends at once with a success toast and without a request. The
// idle signal still comes one second after the toast, as after a real backup.
TEST_F(ContactsEngineTest, AnEmptyAddressBookBacksUpNothingAndIsIdleASecondLater) {
    ContactManager::instance().starBackupContaction();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "本地无名片可备份");
    EXPECT_TRUE(toasts[0].success);
    EXPECT_EQ(emulator_->requestCount("/contacts"), 0);
    // The clock moves in two steps, 0.9 and then 0.1 seconds, so the test catches both an idle
    // signal that comes early and one that is missing at the full second.
    advanceAndRun(0.9);
    EXPECT_EQ(recorder->read(&EngineRecorder::idle), 0);
    advanceAndRun(0.1);
    EXPECT_EQ(recorder->read(&EngineRecorder::idle), 1);
    EXPECT_EQ(ContactManager::instance().curProcessValue(), 0);
}

TEST_F(ContactsEngineTest, ABackupOfManyPeopleSendsEveryCardInOrderAndAPercentAtATime) {
    std::vector<platform::AddressBookPerson> many;
    // 250 people are more than the 30 percents of the converting stage, about eight cards to a
    // percent, so an engine that posted for each card would be caught. The phone numbers run from
    // 13810000000 upwards.
    for (int i = 0; i < 250; ++i) many.push_back(person("姓" + std::to_string(i), "Given", "138" + std::to_string(10000000 + i)));
    importPeople(many);
    // The expected cards are built from the people as the handle returns them, since their order
    // there is the order in which the upload has to carry them.
    const auto people = handlePeople();
    ASSERT_EQ(people.size(), 250u);
    ContactManager::instance().starBackupContaction();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "此次共上传备份250条记录");

    // Every card, in address-book order, whole.
    std::string expected;
    // Each card is escaped by itself and appended. This equals escaping the joined text, since the
    // escape works through the text piece by piece with nothing carried from one card to the next.
    for (const auto& p : people) expected += CmnFunc::URLEncode(cardOf(p));
    const auto sent = emulator_->lastRequest("/contacts");
    ASSERT_TRUE(sent);
    // The cards are the last field of the body: everything after the 7 characters of "vcards=" is
    // compared, so a field added behind them would fail here.
    const auto at = sent->body.find("vcards=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(sent->body.substr(at + 7), expected);

    // The converting stage shows whole percents up to 30: one update for each, not one for each card.
    const auto progress = recorder->read(&EngineRecorder::progress);
    std::vector<int> converting;
    // The small addition before the cast guards against rounding: 0.29 × 100 can come out as
    // 28.9999…, which the cast would cut to 28 and make look like a percent shown twice.
    for (const double value : progress)
        if (value < 0.3 - 1e-6) converting.push_back(static_cast<int>(value * 100 + 1e-6));
    // Values below 0.3 become the whole percents 0 to 29, which makes 30 at the most.
    EXPECT_LE(converting.size(), 30u);
    EXPECT_TRUE(std::is_sorted(converting.begin(), converting.end()));
    // adjacent_find sees equal neighbours only, which is enough here because the check before it
    // has shown that the list is sorted.
    EXPECT_EQ(std::adjacent_find(converting.begin(), converting.end()), converting.end()) << "a percent shown twice";
    ASSERT_FALSE(progress.empty());
    // The first update at or above the limit has to be 0.3 itself: the converting stage closes on
    // its full share before the upload adds anything to it.
    EXPECT_NEAR(*std::find_if(progress.begin(), progress.end(), [](double v) { return v >= 0.3 - 1e-6; }), 0.3, 1e-6);
}

// The bytes a whole pass sends for people whose cards are easy to get wrong: fixed texts, so that a
// faster pass that changed a single byte of a card fails here.
TEST_F(ContactsEngineTest, ABackupPassSendsTheseExactCardsForTrickyPeople) {
    // Comma, semicolon and backslash are the characters that a card has to escape. They are placed
    // in the names, a phone, the note and the organization, so each of those fields is tested on
    // its own.
    platform::AddressBookPerson commas = person("Smith, Jr.", "John; \\Q", "138 0013 8000");
    commas.phones.push_back({platform::kAddressBookWorkLabel, "010-8888,9"});
    commas.phones.push_back({platform::kAddressBookHomeFAXLabel, "010-7777"});
    // A label outside the known ones goes into the card as it is, as TYPE=Weekend.
    commas.phones.push_back({"Weekend", "+86 139"});
    commas.note = "line one\nline two, three; four";
    // The semicolon inside the organization has to be escaped while the one that separates it from
    // the department is not: "Velto\; Inc.;R&D".
    commas.organization = "Velto; Inc.";
    commas.department = "R&D";
    platform::AddressBookPerson chinese = person("欧阳", "娜娜", "13900000000");
    chinese.nickname = "小娜 🌸";
    chinese.emails = {{platform::kAddressBookHomeLabel, platform::Value("nana@例子.cn")},
                      {platform::kAddressBookWorkLabel, platform::Value("na@velto.com")}};
    // Street, city and country are set and the parts between city and country are not. Their empty
    // places must stay in the ADR line, or the country would move into another part's position.
    chinese.addresses = {{platform::kAddressBookHomeLabel,
                          platform::Value(platform::Dictionary{{platform::kAddressBookStreetKey, platform::Value("长安街1号")},
                                                               {platform::kAddressBookCityKey, platform::Value("北京")},
                                                               {platform::kAddressBookCountryKey, platform::Value("中国")}})}};
    platform::AddressBookPerson photo = person("", "Ann & Bob", "+1 (555) 010");
    // The zero byte and 0xFF show that the picture is handled as bytes and not as text that ends
    // at a zero. Nine bytes give exactly twelve base64 characters, iVBORwD/ECAw, with no padding.
    photo.imageData = platform::Data{0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x10, 0x20, 0x30};
    // The thumbnail differs from the picture, so the PHOTO line tells which of the two was
    // written: the picture.
    photo.thumbnailData = platform::Data{0x01, 0x02};
    // The address holds & and =, which would break up the form body if they were sent unescaped.
    photo.urls = {{platform::kAddressBookHomePageLabel, platform::Value("https://velto.com/a?b=c&d=e")}};
    importPeople({commas, chinese, photo});
    ASSERT_EQ(handlePeople().size(), 3u);
    ContactManager::instance().starBackupContaction();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "此次共上传备份3条记录");

    const auto sent = emulator_->lastRequest("/contacts");
    ASSERT_TRUE(sent);
    const auto at = sent->body.find("vcards=");
    ASSERT_NE(at, std::string::npos);
    // Decoded first, so that a mismatch prints readable cards instead of percent signs.
    const auto cards = CmnFunc::URLDecode(sent->body.substr(at + 7));
    ASSERT_TRUE(cards);
    // Phones and emails come out last to first: Weekend was added last and leads, the mobile
    // number was first and closes. FN keeps its leading space and the spaces of its empty parts,
    // so two blanks follow "Jr." and three follow "Bob". These oddities are part of the fixed
    // bytes; tidying them changes what is sent.
    const std::string expected =
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:Smith\\, Jr.;John\\; \\\\Q;;;\r\n"
        "FN: John\\; \\\\Q Smith\\, Jr.  \r\n"
        "TEL;TYPE=Weekend:+86 139\r\n"
        "TEL;TYPE=HOME;TYPE=FAX:010-7777\r\n"
        "TEL;TYPE=WORK;TYPE=VOICE:010-8888\\,9\r\n"
        "TEL;TYPE=CELL:138 0013 8000\r\n"
        "NOTE:line one\\nline two\\, three\\; four\r\n"
        "ORG:Velto\\; Inc.;R&D\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:欧阳;娜娜;;;\r\n"
        "FN: 娜娜 欧阳  \r\n"
        "EMAIL;TYPE=WORK:na@velto.com\r\n"
        "EMAIL;TYPE=HOME:nana@例子.cn\r\n"
        "ADR;TYPE=HOME:;;长安街1号;北京;;;中国;\r\n"
        "TEL;TYPE=CELL:13900000000\r\n"
        "NICKNAME:小娜 🌸\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:;Ann & Bob;;;\r\n"
        "FN: Ann & Bob   \r\n"
        "URL;TYPE=HOMEPAGE:https://velto.com/a?b=c&d=e\r\n"
        "TEL;TYPE=CELL:+1 (555) 010\r\n"
        "PHOTO;ENCODING=B:iVBORwD/ECAw\r\n"
        "END:VCARD\r\n";
    EXPECT_EQ(*cards, expected);
    // Different escapes can decode to the same text, so the raw body is compared as well.
    EXPECT_EQ(sent->body.substr(at + 7), CmnFunc::URLEncode(expected));
}

TEST_F(ContactsEngineTest, ABackupOfThreePeopleSendsTheirCardsAndCountsProgress) {
    importPeople({person("张", "三", "138 0013 8000"), person("李", "四", "139-0000-0000"), person("", "Ann & Bob", "+86 1")});
    const auto people = handlePeople();
    ASSERT_EQ(people.size(), 3u);
    ContactManager::instance().starBackupContaction();
    // The count and then the whole pass end on the address-book thread before the main loop runs
    // the cards' progress: the progress still counts every card before the upload's.
    ABContactsManager::instance().performOnWorker([] {}, true);
    // The second wait is for the pass, which follows the count that the first one waited for. With
    // a single wait the pass could still be running when the main loop starts.
    ABContactsManager::instance().performOnWorker([] {}, true);
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "此次共上传备份3条记录");
    EXPECT_TRUE(toasts[0].success);

    const auto sent = emulator_->lastRequest("/contacts");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("type"), "C08");
    EXPECT_EQ(sent->param("source"), "1");
    EXPECT_EQ(sent->param("app"), "3002");
    EXPECT_EQ(sent->param("enc"), "utf-8");
    EXPECT_EQ(sent->param("count"), "3");
    // The account travels enciphered in "s". The check goes both ways: the field equals what
    // doCipher gives, and undoing the base64 and the cipher leads back to the account.
    const std::string account = EncryptFun::doCipher("demo", EncryptFun::accountCipherKey(), EncryptFun::kEncrypt);
    EXPECT_EQ(sent->param("s"), account);
    const auto cipherBytes = vcard::base64Decode(account);
    ASSERT_TRUE(cipherBytes);
    // Decrypting takes raw bytes, so the base64 layer comes off first. What comes back is not
    // "demo" itself but its encryptStrWithBase64 form, which doCipher applies before it enciphers.
    EXPECT_EQ(EncryptFun::doCipher(std::string(cipherBytes->begin(), cipherBytes->end()), EncryptFun::accountCipherKey(),
                                   EncryptFun::kDecrypt),
              EncryptFun::encryptStrWithBase64(platform::Data{'d', 'e', 'm', 'o'}));
    const std::string expected = CmnFunc::URLEncode(cardOf(people[0])) + CmnFunc::URLEncode(cardOf(people[1])) +
                                 CmnFunc::URLEncode(cardOf(people[2]));
    const auto at = sent->body.find("vcards=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(sent->body.substr(at + 7), expected);

    const auto progress = recorder->read(&EngineRecorder::progress);
    // Three updates come from the cards, and at least one more from the upload.
    ASSERT_GE(progress.size(), 4u);
    // Converting has a share of 0.3, so with three people each card adds 0.3 / 3 = 0.1.
    EXPECT_NEAR(progress[0], 0.1, 1e-6);
    EXPECT_NEAR(progress[1], 0.2, 1e-6);
    EXPECT_NEAR(progress[2], 0.3, 1e-6);
    // From here on the updates belong to the upload. They may repeat a value but not fall back,
    // and they stop at 0.99, so a full ring is not shown on the strength of sent bytes alone.
    for (std::size_t i = 3; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]) << i;
        EXPECT_LE(progress[i], 0.99 + 1e-6) << i;
    }
    // The card file was its owner's only and is gone once the backup ended.
    EXPECT_FALSE(platform::fs::exists(ContactManager::backupFilePath()));
    // One card is searched for in its escaped form, the form in which it was sent, through the
    // whole home folder. This also finds a copy under a name that the check of the known path
    // would miss.
    EXPECT_EQ(filesHolding(CmnFunc::URLEncode(cardOf(people[1]))), std::vector<std::string>{});
    // The view hears the answer on the request's thread, after the toast was handed to the main one.
    ASSERT_TRUE(pollMainUntil([&] { return !recorder->read(&EngineRecorder::views).empty(); }));
    const auto views = recorder->read(&EngineRecorder::views);
    // One backup reports one view, with the number of people sent and the time of the operation.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->type, 1);
    EXPECT_EQ(views[0]->count, 3);
    EXPECT_FALSE(views[0]->lastOpTime.empty());
    advanceAndRun(1.0);
    EXPECT_EQ(recorder->read(&EngineRecorder::idle), 1);
}

// 250 cards of differing lengths (so they straddle the chunk edges), then bytes after the last end.
std::string cloudCards(int count) {
    std::string cards;
    for (int i = 0; i < count; ++i) {
        platform::AddressBookPerson p = person("Name" + std::to_string(i), "Given", std::to_string(13800000000LL + i));
        // The note lengths step by 37 and wrap at 300: person 8 gets 296 characters, person 9 gets
        // 33. As 37 and 300 share no factor, no length repeats within 300 people.
        p.note = std::string(static_cast<std::size_t>(37 * i % 300), 'x');
        cards += cardOf(p);
    }
    return cards;
}

TEST_F(ContactsEngineTest, ARestoreOf250CardsReplacesTheBookCardByCard) {
    importPeople({person("Old", "One", "1"), person("Old", "Two", "2")});
    std::string cards = cloudCards(250);
    // Makes sure that the answer spans several chunks, so that cards really are cut at chunk edges
    // and have to be joined again.
    ASSERT_GT(cards.size(), 3 * ContactManager::kChunkSize);
    // The last bytes open a card that has no end. The announced count of 250 leaves it out, and
    // the restore must not write it.
    storeCloudCards(cards + "BEGIN:VCARD\r\nN:Trailing;;;;\r\n", 250);

    ContactManager::instance().starRecoveryContaction();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "此次下载恢复250条记录");
    EXPECT_TRUE(questions.empty());

    EXPECT_FALSE(platform::fs::exists(ContactManager::restoreFilePath()));
    const auto stored = platform::AddressBook::shared().people();
    // Exactly 250 shows two things at once: the two old people are gone and the unfinished
    // trailing card was not added.
    ASSERT_EQ(stored.size(), 250u);
    for (int i = 0; i < 250; ++i) {
        EXPECT_EQ(stored[i].lastName, "Name" + std::to_string(i));
        // The note's length is the sign of a card joined wrongly at a chunk edge, where bytes
        // would be lost or doubled.
        EXPECT_EQ(stored[i].note.size(), static_cast<std::size_t>(37 * i % 300)) << i;
        ASSERT_EQ(stored[i].phones.size(), 1u);
        EXPECT_EQ(stored[i].phones[0].number, std::to_string(13800000000LL + i));
    }
    const auto progress = recorder->read(&EngineRecorder::progress);
    ASSERT_GE(progress.size(), 4u);
    EXPECT_NEAR(progress[0], 0.1, 1e-6);
    // After each chunk: 0.1 + written / 250 × 0.9, at most 0.99; the last chunk reaches the cap.
    ASSERT_GE(progress.size(), 1u + 65198 / ContactManager::kChunkSize);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]) << i;
        EXPECT_LE(progress[i], 0.99 + 1e-6) << i;
        // Turns the formula round to get the cards written: a progress of 0.46 gives 0.36 / 0.9 ×
        // 250 = 100. The result must be a whole number, as updates follow finished cards. Capped
        // values are left out, since 0.99 would give about 247.2.
        const double written = (progress[i] - 0.1) / 0.9 * 250;
        if (progress[i] < 0.99 - 1e-6) EXPECT_NEAR(written, std::round(written), 1e-3) << i;
    }
    EXPECT_NEAR(progress.back(), 0.99, 1e-6);
}

// A book of thousands goes up in one request of nearly a megabyte, and a restore brings it back.
TEST_F(ContactsEngineTest, AThousandsStrongBookBacksUpInOneRequestAndRestoresAsItWas) {
    constexpr int kPeople = 2000;
    std::vector<platform::AddressBookPerson> people;
    for (int i = 0; i < kPeople; ++i) {
        platform::AddressBookPerson p = person("姓" + std::to_string(i), "名", std::to_string(13800000000LL + i));
        p.emails = {{platform::kAddressBookHomeLabel, platform::Value("p" + std::to_string(i) + "@velto.com")}};
        // The note mixes characters that need escaping with a tail of 0 to 399 letters, which
        // brings the body past the 512 KiB checked below and varies the card lengths.
        p.note = "note, with; marks & more " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 400), 'n');
        people.push_back(std::move(p));
    }
    importPeople(people);
    ContactManager::instance().starBackupContaction();
    // Converting and sending 2000 people takes longer than the other tests need, hence the wider
    // limit of 180.
    ASSERT_TRUE(runMainUntil([&] { return !toasts.empty(); }, 180));
    EXPECT_EQ(toasts[0].message, "此次共上传备份2000条记录");
    const auto sent = emulator_->lastRequest("/contacts");
    ASSERT_TRUE(sent);
    EXPECT_GT(sent->body.size(), std::size_t(512) << 10);
    EXPECT_EQ(sent->param("count"), "2000");
    // The engine turns idle one second after a backup ends; the restore is started after that.
    advanceAndRun(1.0);

    // Another application empties the book; the restore writes every card back.
    platform::AddressBook::shared().removeAll();
    ABContactsManager::instance().reset();
    ContactManager::instance().starRecoveryContaction();
    // The backup's toast is still in the list at index 0, so the restore's end is the second one.
    ASSERT_TRUE(runMainUntil([&] { return toasts.size() >= 2; }, 180));
    EXPECT_EQ(toasts[1].message, "此次下载恢复2000条记录");
    const auto stored = platform::AddressBook::shared().people();
    ASSERT_EQ(stored.size(), std::size_t(kPeople));
    for (int i = 0; i < kPeople; ++i) {
        // Adds the person's index to any failure below, as the comparisons carry no message of
        // their own.
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].lastName, people[i].lastName);
        EXPECT_EQ(stored[i].note, people[i].note);
        ASSERT_EQ(stored[i].phones.size(), 1u);
        EXPECT_EQ(stored[i].phones[0].number, people[i].phones[0].number);
        ASSERT_EQ(stored[i].emails.size(), 1u);
        EXPECT_EQ(stored[i].emails[0].value.text(), people[i].emails[0].value.text());
    }
}

TEST_F(ContactsEngineTest, AnEmptyCloudAsksFirstAndCancelLeavesTheBookAsItWas) {
    importPeople({person("Kept", "One", "1"), person("Kept", "Two", "2")});
    ContactManager::instance().starRecoveryContaction();
    ASSERT_TRUE(runMainUntil([&] { return !questions.empty(); }));
    EXPECT_EQ(questions[0], "提示|您的云端联系人为零，恢复将导致本机联系人数据为零,确认执行?|取消|确定");
    // The handle already shows nobody while the question is open, so the removals come before the
    // question and are saved or dropped by its answer.
    EXPECT_TRUE(handlePeople().empty());   // removed, not saved
    // The answer is the button's index: 0 cancels, 1 confirms.
    pendingAnswer(0);
    // Two people seen through the handle mean that the pending removals were undone there, not
    // merely left unsaved for a later save to pick up.
    EXPECT_EQ(handlePeople().size(), 2u);
    EXPECT_EQ(platform::AddressBook::shared().people().size(), 2u);
    EXPECT_TRUE(toasts.empty());
    // Cancelling shows no toast, and the idle signal comes without the second that follows one.
    EXPECT_EQ(recorder->read(&EngineRecorder::idle), 1);
    EXPECT_EQ(ContactManager::instance().curProcessValue(), 0);
}

TEST_F(ContactsEngineTest, AnEmptyCloudConfirmedEmptiesTheBook) {
    importPeople({person("Gone", "One", "1")});
    ContactManager::instance().starRecoveryContaction();
    ASSERT_TRUE(runMainUntil([&] { return !questions.empty(); }));
    // Confirming saves the removals. A restore of zero cards counts as a normal end and gets the
    // usual toast with 0.
    pendingAnswer(1);
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "此次下载恢复0条记录");
    EXPECT_TRUE(platform::AddressBook::shared().people().empty());
}

TEST_F(ContactsEngineTest, FailedAnswersEndInTheirOutcomesAndDropTheUnsavedRemovals) {
    importPeople({person("Stays", "One", "1")});
    // Two cards are in the cloud, so no case runs into the question asked for an empty one.
    storeCloudCards(cloudCards(2), 2);
    // One way to fail: arm prepares the emulator, start calls the engine, and toast is the message
    // that must follow. The name marks the case in failures.
    struct Case {
        const char* name;
        std::function<void(emu::Emulator&)> arm;
        std::function<void()> start;
        const char* toast;
    };
    // A result set with setContactsResult stays until it is set again, so the two cases that fail
    // in another way first put it back to 0. Keep this in mind when adding or moving a case.
    const std::vector<Case> cases = {
        {"restore result", [](emu::Emulator& e) { e.setContactsResult(7); }, [] { ContactManager::instance().starRecoveryContaction(); },
         "云端名片恢复失败"},
        {"restore cut", [](emu::Emulator& e) { e.setContactsResult(0), e.cutNextContactsAnswer(120); },
         [] { ContactManager::instance().starRecoveryContaction(); }, "云端名片恢复失败"},
        {"backup result", [](emu::Emulator& e) { e.setContactsResult(3); }, [] { ContactManager::instance().starBackupContaction(); },
         "云端备份失败"},
        {"count down", [](emu::Emulator& e) { e.setContactsResult(0), e.failNextRequests("/contacts", 1, "ServiceUnavailable", 503); },
         [] { ContactManager::instance().searchContactInfo(); }, "云端数据获取失败"},
    };
    for (const Case& c : cases) {
        // The previous case left its toast here, and it would end the wait below at once.
        toasts.clear();
        c.arm(*emulator_);
        c.start();
        ASSERT_TRUE(waitForToast()) << c.name;
        EXPECT_EQ(toasts[0].message, c.toast) << c.name;
        EXPECT_FALSE(toasts[0].success) << c.name;
        EXPECT_TRUE(questions.empty()) << c.name;
        // Whatever a failed restore removed is dropped, never saved later.
        const auto people = handlePeople();
        // Read through the handle, which would show removals that are still unsaved; the check
        // after the loop looks at the saved book.
        ASSERT_EQ(people.size(), 1u) << c.name;
        EXPECT_EQ(people[0].lastName, "Stays");
        // Lets the second before the idle signal pass, so the next case starts with an idle
        // engine.
        advanceAndRun(1.0);
    }
    EXPECT_EQ(platform::AddressBook::shared().people().size(), 1u);
    EXPECT_TRUE(recorder->read(&EngineRecorder::views).empty());
}

// A stored backup cut in half: the service announces 1000 cards and sends 501, the last cut. The
// restore is refused before anyone is removed, and the toast says why.
TEST_F(ContactsEngineTest, ACutBackupIsRefusedBeforeAnyoneIsRemovedAndSaysWhy) {
    importPeople({person("Kept", "One", "1"), person("Kept", "Two", "2"), person("Kept", "Three", "3")});
    const std::string cards = cloudCards(501);
    // Card 501 ends with the 11 bytes of its END line, so taking off 40 bytes removes that line
    // and part of the note before it. 500 whole cards remain against the 1000 announced, the two
    // numbers in the toast.
    storeCloudCards(cards.substr(0, cards.size() - 40), 1000);
    ContactManager::instance().starRecoveryContaction();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "云端名片恢复失败：云端备份应有1000条名片，收到完整的500条，本机联系人未改动");
    EXPECT_FALSE(toasts[0].success);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(handlePeople().size(), 3u) << "nobody was removed, not even unsaved";
    EXPECT_EQ(platform::AddressBook::shared().people().size(), 3u);
    EXPECT_FALSE(platform::fs::exists(ContactManager::restoreFilePath()));
    EXPECT_TRUE(recorder->read(&EngineRecorder::views).empty());
    advanceAndRun(1.0);
    EXPECT_EQ(recorder->read(&EngineRecorder::idle), 1);
}

// What a restore file is checked against: its whole cards and, when the service gives one, its MD5.
TEST_F(ContactsEngineTest, ARestoreFileIsCheckedAgainstTheAnnouncedCountAndDigest) {
    // The opened card at the end is not whole and does not count, so the file holds 3. The digest
    // is taken over all bytes, this tail included.
    const std::string cards = cloudCards(3) + "BEGIN:VCARD\r\nN:Trailing;;;;\r\n";
    const std::string path = ContactManager::restoreFilePath();
    ASSERT_TRUE(platform::fs::writeAtomically(path, cards));
    const std::string md5 = *stringFromMD5(cards);
    // No value means that the file is accepted; otherwise the returned text is the toast to show.
    EXPECT_EQ(ContactManager::restoreRefusal(path, 3, md5), std::nullopt);
    EXPECT_EQ(ContactManager::restoreRefusal(path, 3, ""), std::nullopt) << "no digest given: the count decides";
    EXPECT_EQ(ContactManager::restoreRefusal(path, 4, ""),
              "云端名片恢复失败：云端备份应有4条名片，收到完整的3条，本机联系人未改动");
    // The count fits here, so the refusal comes from the digest alone and has its own message.
    EXPECT_EQ(ContactManager::restoreRefusal(path, 3, std::string(32, '0')),
              "云端名片恢复失败：收到的名片与云端备份的校验值不符，本机联系人未改动");
    // A mark cut across the read pieces still counts once.
    std::string straddling = std::string(ContactManager::kChunkSize - 5, 'x') + cloudCards(1);
    // The filler ends 5 bytes before the edge of a piece, so "BEGIN" lies in the first piece and
    // ":VCARD" in the next. Counting inside single pieces would miss this card.
    ASSERT_TRUE(platform::fs::writeAtomically(path, straddling));
    EXPECT_EQ(ContactManager::restoreRefusal(path, 1, ""), std::nullopt);
    // No restore runs in this test, so nothing else would remove the file it wrote.
    platform::fs::removeItem(path);
}

TEST_F(ContactsEngineTest, ACardThatCannotBeWrittenIsSkippedAndTheRestAreRestored) {
    const std::string good = cloudCards(3);
    // The middle text has an end but no beginning. It is not among the 4 announced, which are the
    // three cards before it and the one after.
    storeCloudCards(good + "VERSION:3.0\r\nN:NoBegin;;;;\r\nEND:VCARD\r\n" + cloudCards(1), 4);
    ContactManager::instance().starRecoveryContaction();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "此次下载恢复4条记录");
    const auto stored = platform::AddressBook::shared().people();
    ASSERT_EQ(stored.size(), 4u);
    // The second cloudCards call starts numbering at 0 again, so the card after the broken one is
    // another Name0. Finding it in fourth place shows that the restore went on past the bad text.
    EXPECT_EQ(stored[3].lastName, "Name0");
}

// A count taken before the book grew (answered from the last count while another pass ran): the
// cards past it move no percent, so the pass posts no update (and no write) for each of them, and
// the converting stage shows at most its whole share.
TEST_F(ContactsEngineTest, CardsPastAnOldCountPostOneUpdateAtThePassesEnd) {
    struct Counter : CDelegateContact {
        std::atomic<int> calls{0};
        void contactsCount(std::uint64_t, std::optional<platform::Date>) override {
            ++calls;
            // The empty block wakes the main loop, so that a waiting runMainUntil looks at its
            // condition again.
            platform::RunLoop::main().post([] {});
        }
    };
    importPeople({person("A", "B", "13800000001"), person("C", "D", "13800000002")});
    auto& book = ABContactsManager::instance();
    auto counter = std::make_shared<Counter>();
    book.getContactCount(counter);   // counts 2 and keeps the count
    ASSERT_TRUE(runMainUntil([&] { return counter->calls == 1; }));
    std::vector<platform::AddressBookPerson> more;
    for (int i = 0; i < 250; ++i) more.push_back(person("姓" + std::to_string(i), "名", std::to_string(13900000000LL + i)));
    platform::AddressBook::shared().importPeople(std::move(more));   // the handle follows the outside change
    // The pass has to find all 252 people; starting before the handle has caught up would test
    // nothing past the count.
    ASSERT_TRUE(pollMainUntil([&] { return handlePeople().size() == 252; }));

    book.setBackupState(ABContactsManager::kBackingUp);   // the count is answered from the last one: 2
    ContactManager::instance().starBackupContaction();
    ASSERT_TRUE(waitForToast());
    const auto progress = recorder->read(&EngineRecorder::progress);
    ASSERT_FALSE(progress.empty());
    // Without a limit, 252 cards against a count of 2 would give 252 / 2 × 0.3 = 37.8.
    for (const double value : progress) EXPECT_LE(value, 1.0);
    const auto converting = std::count_if(progress.begin(), progress.end(), [](double v) { return v <= 0.3 + 1e-6; });
    // The whole percents 0 to 30 make 31 updates; one for each card past the count would add up to
    // 250.
    EXPECT_LE(converting, 31) << "an update for each card past the count";
}

TEST_F(ContactsEngineTest, ACountDuringAPassAnswersFromTheLastCount) {
    struct Counter : CDelegateContact {
        std::atomic<int> calls{0};
        // Starts at 99, a number the engine has no reason to report, so the 0 expected below must
        // come from a call.
        std::atomic<std::uint64_t> count{99};
        std::optional<platform::Date> date;
        void contactsCount(std::uint64_t n, std::optional<platform::Date> last) override {
            count = n;
            date = last;
            ++calls;
            platform::RunLoop::main().post([] {});
        }
    };
    auto& book = ABContactsManager::instance();
    auto counter = std::make_shared<Counter>();
    book.setBackupState(ABContactsManager::kBackingUp);
    book.getContactCount(counter);   // nothing counted yet: 0 and no date, at once
    // No loop is run before this check: while a pass is on, the answer comes inside the call
    // itself.
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->count, 0u);
    EXPECT_FALSE(counter->date);
    book.setBackupState(ABContactsManager::kIdle);
    importPeople({person("A", "B", "1"), person("C", "D", "2")});
    book.getContactCount(counter);
    // When idle, the people are really counted and the answer arrives later, so the test has to
    // wait for it.
    ASSERT_TRUE(runMainUntil([&] { return counter->calls == 2; }));
    EXPECT_EQ(counter->count, 2u);
    ASSERT_TRUE(counter->date);
    // A restore counts as a pass just like a backup: the answer is immediate, with the number and
    // date kept from the count before.
    book.setBackupState(ABContactsManager::kRestoring);
    book.getContactCount(counter);
    EXPECT_EQ(counter->calls, 3);
    EXPECT_EQ(counter->count, 2u);
    EXPECT_TRUE(counter->date);
    // The manager is shared by the tests of the process, so the state is put back by hand.
    book.setBackupState(ABContactsManager::kIdle);
}

}  // namespace
