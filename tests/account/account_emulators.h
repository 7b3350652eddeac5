// The two peers of the account tests on loopback: the cloud service and the operator account
// service, seeded with the same accounts, with the client pointed at both.
#pragma once

#include <memory>
#include <string>

namespace emu {
class AccountService;
class Emulator;
}  // namespace emu

struct AccountEmulators {
    AccountEmulators();
    ~AccountEmulators();

    // Starts both with the seed (written under `home`) and points the cloud API client and the
    // sign-on client at them; false when one does not start.
    bool start(const std::string& home, const std::string& seedJson);
    // Points the clients away and stops both.
    void stop();

    // The cloud API client without session, token or user records (main thread).
    static void clearClientSession();

    std::unique_ptr<emu::Emulator> cloud;
    std::unique_ptr<emu::AccountService> accounts;
};
