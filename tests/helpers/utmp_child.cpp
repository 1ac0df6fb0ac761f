// Test helper: lists the users of a login-record file through the older
// record interface. It first points the library at a missing file, which
// makes that interface the choice for the rest of this process, then at
// the file given. Prints one name per line; exit 0, or 2 on bad use.
#include <stdio.h>

#include <list>
#include <string>

#include "base/osutil.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SetLoginRecordFile(argv[1]);  // missing
  if (!currentUsers(0).empty()) return 3;
  SetLoginRecordFile(argv[2]);
  for (const std::string& name : currentUsers(0)) printf("%s\n", name.c_str());
  for (const char* user : {"alice", "carol"}) printf("logons %s %d\n", user, CurrentLogons(user));
  return 0;
}
