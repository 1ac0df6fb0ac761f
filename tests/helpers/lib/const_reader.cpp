// Test helper library: a library that links libzarp and reads its string
// constants from its own load-time initialiser and from its exit-time
// destructor, as the product's modules may. ConstReaderAtLoad() gives what
// the initialiser read; the destructor writes what it reads to fd 1.
#include <unistd.h>

#include <string>

#include "const.h"
#include "zarp/vexaobj.h"

extern "C" const char* ConstReaderAtLoad();

namespace {

std::string Sample() {
  return vexa::PN::ZARP_TIMEOUT + "|" + AD_GROUPNAME + "|" +
         (AD_GROUPNAME == AD_USERNAME ? "equal" : "differ") + "|" + vexa::NOBODY +
         "|" + std::to_string(EMPTY_STRING.size());
}

struct Reader {
  Reader() : atLoad(Sample()) {}
  ~Reader() {
    const std::string line = "exit " + Sample() + "\n";
    if (write(1, line.data(), line.size()) < 0) _exit(3);
  }
  std::string atLoad;
};

Reader gReader;

}  // namespace

const char* ConstReaderAtLoad() { return gReader.atLoad.c_str(); }
