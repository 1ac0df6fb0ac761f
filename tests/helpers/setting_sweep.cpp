// Test helper: a fresh process points the settings store at the data
// directory given as its argument and runs its first retry pass, which
// sweeps left-over temporary files. Exit status: the number of names still
// queued (0), or 100 on an exception.
#include <stdio.h>

#include "error_util.h"
#include "setting.h"

int main(int argc, char** argv) {
  if (argc != 2) return 100;
  try {
    vexa::chgDataDir(argv[1]);
    return vexa::rewriteSettingFiles();
  } catch (const std::exception& e) {
    fprintf(stderr, "setting_sweep: %s\n", e.what());
    return 100;
  }
}
