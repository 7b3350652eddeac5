// Where the account service's web pages live, and the page cookies kept for them. The pages' host
// is the host of the service's API addresses; the bridge and the cookies serve that host only.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class AurinAccountWebHost {
public:
    AurinAccountWebHost() = delete;

    // The lower-case host of an http or https address; "" for any other address.
    static std::string hostOf(std::string_view url);
    // True when the address is an http or https page on the account service's host.
    static bool isAccountPage(std::string_view url);
    // True when a cookie of this domain (without a leading dot) belongs to the account host.
    static bool isAccountDomain(std::string_view domain);
    // "<scheme>://<host>[:<port>]/" of the API address: the base of the account web pages.
    static std::string webBaseUrl();

    // The page cookies of the items (plus the fixed ones) into the process-wide store; a cookie of
    // another domain is left out, one without a domain is given the account host.
    static void storeCookies(const platform::Array* items);
    // Removes the cookies of the account host's domains; every other cookie stays.
    static void clearCookies();
};
