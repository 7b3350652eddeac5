#include "src/CloudAPI/Classes/UserSessionInfo.cpp"
