// Contacts backup against the loopback emulator on the manual clock: a sandbox, the demo account
// signed in with its saved login name, an authorised address book, the address-book thread on the
// sandbox's book, and recorders of the engine's progress, results, toasts and questions.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAContactsTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CmnLib/EncryptFun.h"
#include "platform/net/http.h"
#include "CmnLib/CmnFunc.h"
#include "contacts/ABContactsManager.h"
#include "contacts/ContactManager.h"
#include "platform/device/address_book.h"
#include "platform/foundation/run_loop.h"
#include "report/ReportBodyStream.h"
#include "server/emulator.h"
#include "support/clock_fixture.h"
#include "support/emulator_client.h"
#include "support/sandbox_fixture.h"

namespace contacts_fixture {

inline constexpr const char* kLogin = "demo";

// What the backup screen would hear from the engine, from any thread.
class EngineRecorder : public UpdateContactViewDelegate {
public:
    void initUIState() override { add([&] { ++idle; }); }
    void upDateContactView(std::shared_ptr<CAResContactInfo> info) override { add([&] { views.push_back(info); }); }
    void searchContactResponse(std::shared_ptr<CAResContactInfo> info) override { add([&] { searches.push_back(info); }); }
    void upDateContactProcess(const platform::Dictionary& info) override {
        add([&] { progress.push_back(info.at("processValue").toDouble()); });
    }

    template <class T>
    T read(T EngineRecorder::*field) {
        std::lock_guard lock(mutex_);
        return this->*field;
    }

    int idle = 0;
    std::vector<std::shared_ptr<CAResContactInfo>> views, searches;
    std::vector<double> progress;

private:
    template <class F>
    void add(F change) {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        platform::RunLoop::main().post([] {});
    }
    std::mutex mutex_;
};

struct Toast {
    std::string message;
    bool success = false;
};

class ContactsEngineTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        ASSERT_TRUE(emulator_);
        APIUtil::setCloudContactUrl(emulator_->baseUrl() + "/contacts");
        const auto grant = emulator_->openSession(kLogin);
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        CmnFunc::SaveProperty(platform::Value(kLogin), "loginName");
        auto& book = platform::AddressBook::shared();
        book.removeAll();
        book.setAuthorizationStatus(platform::AddressBook::Authorized);
        ABContactsManager::instance().reset();
        ContactManager::instance().reset();
        ContactsPresenter presenter;
        presenter.toast = [this](const std::string& message, bool success) { toasts.push_back({message, success}); };
        presenter.confirm = [this](const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& other, std::function<void(int)> answer) {
            questions.push_back(title + "|" + message + "|" + cancel + "|" + other);
            pendingAnswer = std::move(answer);
        };
        ContactManager::setPresenter(std::move(presenter));
        ContactManager::instance().setDelegate(recorder);
    }

    void TearDown() override {
        ContactManager::instance().reset();
        ContactManager::setPresenter({});
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        ABContactsManager::instance().performOnWorker([] {}, true);
        platform::AddressBook::shared().removeAll();
        ABContactsManager::instance().reset();   // after the change's own refresh
        ABContactsManager::instance().performOnWorker([] {}, true);
        platform::AddressBook::shared().resetAuthorization();
        platform::RunLoop::main().runUntilIdle();
        APIUtil::setCloudContactUrl({});
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        emulator_->stop();
        emulator_.reset();
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // Adds the people as another application would and waits until the address-book thread's
    // handle holds them.
    void importPeople(std::vector<platform::AddressBookPerson> people) {
        platform::AddressBook::shared().importPeople(std::move(people));
        ABContactsManager::instance().reset();
    }
    // The people the address-book thread's handle holds now (unsaved changes included).
    std::vector<platform::AddressBookPerson> handlePeople() {
        std::vector<platform::AddressBookPerson> people;
        ABContactsManager::instance().performOnWorker([&] {
            if (auto handle = ABContactsManager::instance().getAddressBookRef()) people = handle->people();
        }, true);
        return people;
    }
    // Stores `vcards` as the demo account's cloud backup with `count` cards.
    void storeCloudCards(const std::string& vcards, std::int64_t count) {
        ASSERT_TRUE(emulator_->setContactsBackup(kLogin, vcards, count));
    }
    // For a condition that changes off the main thread without waking its loop (the emulator's held
    // requests): the loop is woken every 20 ms to look again.
    bool pollMainUntil(const std::function<bool()>& pred, double realLimitSeconds = testsupport::kHangLimitSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimitSeconds);
        while (!pred() && std::chrono::steady_clock::now() < end) runMainUntil(pred, 0.02);
        return pred();
    }
    bool waitForToast(std::size_t count = 1) {
        return runMainUntil([&] { return toasts.size() >= count; });
    }

    std::optional<TemporarySandbox> sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
    std::shared_ptr<EngineRecorder> recorder = std::make_shared<EngineRecorder>();
    std::vector<Toast> toasts;
    std::vector<std::string> questions;
    std::function<void(int)> pendingAnswer;
};

}  // namespace contacts_fixture
