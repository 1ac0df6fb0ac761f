// Test helper: a fresh process points the settings store at the data
// directory given as its first argument and runs its first retry pass,
// which sweeps left-over temporary files.
//   setting_sweep DIR                     the retry pass alone
//   setting_sweep DIR CONF NAME VALUE     saveSetting(NAME, VALUE) with the
//                                         configuration file CONF; log lines
//                                         go to standard output
// Exit status: the number of names still queued (0), or 100 on an
// exception (its text on standard error).
#include <stdio.h>

#include "error_util.h"
#include "log.h"
#include "properties.h"
#include "setting.h"

namespace {

void PrintLine(int priority, const char* text) { printf("%d %s\n", priority, text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) return 100;
  try {
    vexa::chgDataDir(argv[1]);
    if (argc == 2) return vexa::rewriteSettingFiles();
    vexa::Logger::SetSystemLogSink(&PrintLine);
    vexa::Properties::SetConfigFile(argv[2]);
    vexa::saveSetting(argv[3], argv[4], SETTING_DEFAULT, false, false);
    return 0;
  } catch (const std::exception& e) {
    fprintf(stderr, "setting_sweep: %s\n", e.what());
    return 100;
  }
}
