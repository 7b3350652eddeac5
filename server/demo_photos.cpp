#include <string>

#include "server/crypto.h"
#include "server/seed.h"
#include "server/store.h"

namespace emu {

namespace {

// A one-pixel PNG, the content of every camera picture.
constexpr const char* kDemoPhotoPixel =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
// Pictures per day, newest day first.
constexpr int kDemoPhotosPerDay[] = {6, 3, 5, 2, 4};
constexpr std::int64_t kDemoPhotoDay = 86400;

}  // namespace

int seedDemoPhotos(Store& store, std::int64_t now) {
    const auto user = store.userByLogin("demo");
    const auto photos = user ? store.child(user->id, kRootFolder, "Photos") : std::nullopt;
    if (!photos || store.child(user->id, photos->id, "IMG_00.png")) return 0;
    const std::string content = crypto::base64Decode(kDemoPhotoPixel);
    int added = 0;
    store.transaction([&] {
        const Id camera = photos->id;
        for (int day = 0; day < static_cast<int>(std::size(kDemoPhotosPerDay)); ++day)
            for (int i = 0; i < kDemoPhotosPerDay[day]; ++i) {
                const std::string name = "IMG_" + std::to_string(day) + std::to_string(i) + ".png";
                store.addFile(user->id, camera, name, content, false, now - day * kDemoPhotoDay - i * 60);
                ++added;
            }
    });
    return added;
}

}  // namespace emu
