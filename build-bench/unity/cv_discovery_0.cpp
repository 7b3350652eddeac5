#include "src/discovery/LocalWebViewController.cpp"
#include "src/discovery/MsgManagerCenter.cpp"
