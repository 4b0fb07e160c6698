// The app binary.
#include "appMain.h"

int main(int argc, char** argv) { return runApp(argc, argv); }
