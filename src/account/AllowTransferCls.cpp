/*
 * Builds the one shared gate the first time it is asked for.
 */
#include "account/AllowTransferCls.h"

AllowTransferCls& AllowTransferCls::instance() {
    static auto* const gate = new AllowTransferCls;   // never destroyed
    return *gate;
}
