#include "platform/crypto/crypto.cpp"
#include "platform/crypto/keychain.cpp"
