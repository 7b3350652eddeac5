// The facade's operations for sign-in rewards, verification and account binding.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeRewards {
public:
};
