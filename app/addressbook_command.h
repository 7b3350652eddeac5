// The host's "addressbook" command: the device's address book as other applications and the
// person answering the access prompt change it.
#pragma once

#include "app/host.h"

namespace host {

// "addressbook" lists the people; "addressbook add NAME NUMBER [EMAIL]" (or LAST FIRST [PHONE [EMAIL]]) adds one; "addressbook
// clear" removes everyone; "addressbook import FILE.vcf" adds the file's cards as another app
// would; "addressbook grant|deny" answers the access prompt (or sets the status), "addressbook ask"
// makes access undecided again.
Command addressBookCommand();

}  // namespace host
