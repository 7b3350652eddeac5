// The photo library's authorisation status as the system reports it: 0 not determined,
// 1 restricted, 2 denied, 3 authorised. Authorised unless the host or a test sets another; the
// device keeps the status across launches.
#pragma once

namespace platform {

class PhotoLibraryAuthorization {
public:
    static int status();
    static void setStatus(int status);
};

}  // namespace platform
