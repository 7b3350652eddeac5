// cloudvelto: runs the app the way a device simulator would.
#include "app/host.h"

int main(int argc, char** argv) { return host::run(argc, argv); }
