// The host's "contactpicker" command: the phone or mail selection screen for a cloud file.
#pragma once

#include "app/host.h"

namespace host {

// "contactpicker tel|mail [NAME]" pushes the phone ("选择联系人") or mail ("选择邮箱") selection
// screen for the file of that name in the personal root folder (the first file without a name).
Command contactPickerCommand();

}  // namespace host
