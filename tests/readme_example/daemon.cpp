// The daemon that the README's example talks to in its CTest test: a
// stand-in listening on the socket path given as the argument, which
// answers the first user look-up with a Unix-enabled user and every later
// one with the verdict "host is not joined" and the daemon's own text. It
// prints "ready" once it listens, and stops when its standard input closes
// (the test script that started it has ended), so it outlives no test.
#include <stdio.h>
#include <unistd.h>

#include <exception>
#include <string>

#include "standin.h"
#include "zarp/adobject.h"
#include "zarp/session.h"

namespace {

const int kGetObject = 11;

std::string UserReply() {
  vexa::ADObject user("CN=alice,CN=Users,DC=example,DC=com");
  user["sAMAccountName"] = "alice";
  user["_objectCategory"] = "Person";
  user["_UnixName"] = "alice";
  user["_Uid"] = "1001";
  user["_Gid"] = "1001";
  user["_HomeDirectory"] = "/home/alice";
  user["_LoginShell"] = "/bin/bash";
  vexa::ADSerializer* form = user.getSerialized();
  standin::BerWriter writer(kGetObject);
  writer.status(vexa::VR_SUCCESS).octets(std::string(form->data, form->size));
  return writer.body();
}

std::string NotJoinedReply() {
  standin::BerWriter writer(kGetObject);
  writer.status(vexa::VR_NOT_JOINED, 0, 0, "this host is not joined to a domain");
  return writer.body();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s SOCKET\n", argv[0]);
    return 2;
  }
  try {
    standin::StandinDaemon daemon(argv[1]);
    daemon.reply(kGetObject, UserReply());
    daemon.reply(kGetObject, NotJoinedReply(), true);
    printf("ready\n");
    fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
  } catch (const std::exception& e) {
    fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
