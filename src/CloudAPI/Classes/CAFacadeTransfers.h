// The facade's operations for uploads, downloads, network acceleration and transfer reports.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeTransfers {
public:
};
