// The facade's operations for contacts backup, restore and search.
#pragma once

#include "CloudAPIQueue.h"

class CAFacadeContacts {
public:
};
