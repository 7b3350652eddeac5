// Accounts seeded from a JSON document (see server/demo/demo-account.json for the format).
#pragma once

#include <cstdint>
#include <string>

namespace emu {

class Store;

// Adds every account of the document whose login name is not in the store yet, in one
// transaction. Throws std::runtime_error naming the fault when the document is malformed.
void seedAccounts(Store& store, const std::string& json, std::int64_t now);

// The demo account the default run uses.
const char* demoAccountJson();

}  // namespace emu
