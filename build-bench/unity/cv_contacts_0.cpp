#include "src/contacts/PhoneNumber.cpp"
