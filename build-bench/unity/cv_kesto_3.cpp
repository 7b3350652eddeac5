#include "src/kesto/LoadingCircle.cpp"
