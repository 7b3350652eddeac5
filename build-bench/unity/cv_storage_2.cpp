#include "src/storage/UtilNetwork.cpp"
#include "src/storage/UtilPhotoLibrary.cpp"
#include "src/storage/UtilWindows.cpp"
#include "src/storage/WeakReferenceObj.cpp"
