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

// The demo account's camera pictures for the default run: twenty images in its "Photos" folder,
// taken over the last five days (newest `now`), added once, when the demo account and its folder
// exist. Returns the number of images added.
int seedDemoPhotos(Store& store, std::int64_t now);

// The demo account's album "旅行" for the default run, made once from its camera pictures: three
// without a shoot time and four shot on two days. Returns the number of photos put in it.
int seedDemoAlbum(Store& store, std::int64_t now);

}  // namespace emu
