#include "platform/device/address_book_records.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

std::shared_ptr<AddressBookHandle> AddressBookRecords::newAddressBook() {
    auto& book = AddressBook::shared();
    if (book.authorizationStatus() == AddressBook::NotDetermined) {
        struct Answer {
            std::mutex mutex;
            std::condition_variable answered;
            bool done = false;
        };
        auto answer = std::make_shared<Answer>();
        book.requestAccess([answer](bool) {
            std::lock_guard lock(answer->mutex);
            answer->done = true;
            answer->answered.notify_all();
        });
        // The outside may also decide the status without answering the prompt.
        std::unique_lock lock(answer->mutex);
        while (!answer->done && book.authorizationStatus() == AddressBook::NotDetermined)
            answer->answered.wait_for(lock, std::chrono::milliseconds(20));
    }
    return book.createHandle();
}

}  // namespace platform
