#include "src/shell/base/RightMaskBaseViewController.cpp"
#include "src/shell/base/RightMaskViewController.cpp"
#include "src/shell/base/SlidingMenuViewController.cpp"
#include "src/shell/base/ToastLayerViewController.cpp"
