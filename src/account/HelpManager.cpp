/*
 * Builds the one shared help flag when first asked for.
 */
#include "account/HelpManager.h"

HelpManager& HelpManager::instance() {
    static auto* const manager = new HelpManager;   // never destroyed
    return *manager;
}
