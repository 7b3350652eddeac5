// Facade operations and task registrations for contacts backup, restore and search.
#include "CAFacadeContacts.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> contactsTaskRegistrations() {
    return {};
}
