#include "src/account/sso/AurinAccountUtil.cpp"
#include "src/account/sso/AurinAccountWebHost.cpp"
