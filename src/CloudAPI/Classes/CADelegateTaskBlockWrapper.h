// A block request that runs a delegate-style operation with itself as the delegate and turns the
// callback into a call of the caller's block. The task holds its delegate until it ends, so the
// request needs no other owner; create it with std::make_shared.
#pragma once

#include "CloudAPI/Classes/CABlockBase.h"

template <class B>
class CADelegateTaskBlockWrapper : public CABlockBase {
public:
    using Block = B;
    Block block;   // the caller's block, kept until the request is destroyed
};
