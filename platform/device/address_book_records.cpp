#include "platform/device/address_book_records.h"

#include <condition_variable>
#include <mutex>

#include "platform/foundation/thread.h"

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
        // Every decision of the status answers the request (also one made without the prompt).
        // Waiting for the person is no work of the thread's.
        Thread::currentCallWaits(true);
        std::unique_lock lock(answer->mutex);
        answer->answered.wait(lock, [&answer] { return answer->done; });
        lock.unlock();
        Thread::currentCallWaits(false);
    }
    return book.createHandle();
}

}  // namespace platform
