#include "src/files/StarFileManager.cpp"
