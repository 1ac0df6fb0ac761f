// Test helper: linked with a library (helpers/lib/const_reader.cpp) that
// reads libzarp's string constants at load time and at exit. Prints
// "load <what it read>", then the library's destructor prints
// "exit <what it read>" while the process exits.
#include <stdio.h>

extern "C" const char* ConstReaderAtLoad();

int main() {
  printf("load %s\n", ConstReaderAtLoad());
  fflush(stdout);
  return 0;
}
