// The facade's operations for client, splash, version and miscellaneous operations.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeClientInfo {
public:
};
