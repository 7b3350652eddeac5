// Accounts seeded from a JSON document (see server/demo/demo-account.json for the format).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace emu {

class Store;

// Adds every account of the document whose login name is not in the store yet, in one
// transaction. Throws std::runtime_error naming the fault when the document is malformed.
void seedAccounts(Store& store, const std::string& json, std::int64_t now);

// Runs `seed` on a data folder once: not again while the folder's "seeded" file holds `stamp`
// (what was seeded, and by which version of the seed) and its store holds an account. The file is
// removed before `seed` runs and written only once it has completed, so a folder half-seeded,
// damaged or seeded otherwise is seeded again. Returns whether `seed` ran.
bool seedOnce(const Store& store, const std::filesystem::path& dataDir, const std::string& stamp,
              const std::function<void()>& seed);

// The stamp of a seed of the accounts document `accounts` with the demo parts named in `parts`.
std::string seedStamp(const std::string& accounts, const std::string& parts);

// The demo account the default run uses.
const char* demoAccountJson();

// The demo account's pictures and documents for the default run, drawn at seed time from a fixed
// seed (the same pictures on every run; their times follow `now`): thirty camera photos (JPEG with their shoot time in EXIF and
// in the photo service) taken over the last months (newest `now`), three screenshots (PNG, no shoot
// time) in its "Photos" folder in place of the stand-in "pixel.png", and a text file, a PDF and a
// spreadsheet in "Documents". Added once, when the demo account and its folders exist. Returns the
// number of files added.
int seedDemoPhotos(Store& store, std::int64_t now);

// The demo camera photos' names and shoot times for `now`, newest first. Today's are at most 50
// minutes old and all of today; an earlier day's photos all fall on that (local) day.
std::vector<std::pair<std::string, std::int64_t>> demoPhotoShootTimes(std::int64_t now);

// The names of the demo photos the album "旅行" holds: three screenshots without a shoot time and
// four photos shot on two days.
std::vector<std::string> demoAlbumPhotoNames();

// The demo account's album "旅行" for the default run, made once from its pictures. Returns the
// number of photos put in it.
int seedDemoAlbum(Store& store, std::int64_t now);

// The demo account's music and videos for the default run, made at seed time (nothing is fetched):
// three WAV tones in "Music" and two short Motion JPEG videos of drawn scenes in its "Videos". Added
// once, when the demo account and its "Music" folder exist. Returns the number of files added.
int seedDemoMedia(Store& store, std::int64_t now);

// Records when a stored photo was taken, as the photo service knows it.
void seedShootTime(Store& store, std::int64_t user, std::int64_t file, std::int64_t shot);

}  // namespace emu
