// The cloud service and the operator account service on loopback for the account tests, seeded
// with the same accounts, with the cloud API client, its CA and the single-sign-on settings
// pointed at them while they run.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "server/account_service.h"
#include "server/emulator.h"
#include "support/keychain_support.h"

namespace accounttest {

// Hears the reply of a plain password sign-in of the cloud API.
class SignInWaiter : public CADelegateGetUserInfo {
public:
    void getUserInfoResponse(CloudAPITask&, std::shared_ptr<CARespUserInfo>, const CloudAPIError& error) override {
        code = error.code;
        done = true;
        platform::RunLoop::main().post([] {});
    }
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> code{-1};
};

// The client without session, token or user records.
inline void clearClientSession() {
    APIUtil::setSessionKey(std::nullopt);
    APIUtil::setSessionSecret(std::nullopt);
    APIUtil::setEAccessToken(std::nullopt);
    APIUtil::setUserInfo(nullptr);
    APIUtil::setUserInfoExt(nullptr);
    APIUtil::setKeepAlive(0);
    platform::RunLoop::main().runUntilIdle();
}

class LoopbackServices {
public:
    // Both services with the accounts of `seedJson`, their data under `home`; the keychain, the
    // network state and the client start empty and reachable.
    void start(const std::string& home, const std::string& seedJson) {
        testsupport::clearKeychain();
        platform::Reachability::reset();
        clearClientSession();
        const std::string seedFile = home + "/seed.json";
        std::ofstream(seedFile) << seedJson;

        emu::Emulator::Options cloudOptions;
        cloudOptions.dataDir = home + "/emulator";
        cloudOptions.seedFile = seedFile;
        cloud_ = std::make_unique<emu::Emulator>(std::move(cloudOptions));
        ASSERT_TRUE(cloud_->start());
        CloudAPI::instance().setServerUrl(cloud_->baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(cloud_->caFile()));

        emu::AccountService::Options accountOptions;
        accountOptions.seedJson = seedJson;
        accountOptions.appSecret = AurinAccountSettings::appSecret();
        accounts_ = std::make_unique<emu::AccountService>(std::move(accountOptions));
        ASSERT_TRUE(accounts_->start());
        AurinAccountSettings::setApiBaseUrls(accounts_->baseUrl(), accounts_->baseUrl());
    }

    // Points the client away again and stops both.
    void stop() {
        platform::Reachability::reset();
        AurinAccountSettings::setApiBaseUrls("", "");
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        if (accounts_) accounts_->stop();
        if (cloud_) cloud_->stop();
    }

    emu::Emulator& cloud() { return *cloud_; }
    emu::AccountService& accounts() { return *accounts_; }

    bool accountServiceHeard(const std::string& action) const {
        for (const auto& call : accounts_->calls())
            if (call.action == action) return true;
        return false;
    }

private:
    std::unique_ptr<emu::Emulator> cloud_;
    std::unique_ptr<emu::AccountService> accounts_;
};

}  // namespace accounttest
