#include "platform/device/device.cpp"
#include "platform/device/photo_album_writer.cpp"
#include "platform/device/photo_library.cpp"
