/*
 * Runs the cloud emulator and the account service from one seed text and steers the client's
 * global settings to them. start brings up the cloud first, then the accounts, and sets each
 * address only after its service has started. stop clears the addresses and the CA file before it
 * halts the services, while clearClientSession resets client state and leaves the services alone.
 */
#include "account/account_emulators.h"

#include <fstream>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/run_loop.h"
#include "account/sso/AurinAccountSettings.h"
#include "platform/net/http.h"
#include "server/account_service.h"
#include "server/emulator.h"

AccountEmulators::AccountEmulators() = default;
AccountEmulators::~AccountEmulators() = default;

bool AccountEmulators::start(const std::string& home, const std::string& seedJson) {
    const std::string seedFile = home + "/seed.json";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // emulator gets its path.
    std::ofstream(seedFile) << seedJson;
    emu::Emulator::Options cloudOptions;
    cloudOptions.dataDir = home + "/emulator";
    cloudOptions.seedFile = seedFile;
    cloud = std::make_unique<emu::Emulator>(std::move(cloudOptions));
    if (!cloud->start()) return false;
    CloudAPI::instance().setServerUrl(cloud->baseUrl());
    if (!platform::http::setExtraCAFile(cloud->caFile())) return false;

    emu::AccountService::Options accountOptions;
    accountOptions.seedJson = seedJson;
    accountOptions.appSecret = AurinAccountSettings::appSecret();
    accounts = std::make_unique<emu::AccountService>(std::move(accountOptions));
    if (!accounts->start()) return false;
    AurinAccountSettings::setApiBaseUrls(accounts->baseUrl(), accounts->baseUrl());
    return true;
}

void AccountEmulators::clearClientSession() {
    APIUtil::setSessionKey(std::nullopt);
    APIUtil::setSessionSecret(std::nullopt);
    APIUtil::setEAccessToken(std::nullopt);
    APIUtil::setUserInfo(nullptr);
    APIUtil::setUserInfoExt(nullptr);
    APIUtil::setKeepAlive(0);
    platform::RunLoop::main().runUntilIdle();
}

void AccountEmulators::stop() {
    AurinAccountSettings::setApiBaseUrls("", "");
    CloudAPI::instance().setServerUrl({});
    platform::http::setExtraCAFile({});
    // A start that ended early can leave this pointer null, so stop also fits a partial start.
    if (accounts) accounts->stop();
    if (cloud) cloud->stop();
}
