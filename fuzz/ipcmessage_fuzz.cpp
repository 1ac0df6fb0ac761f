// Feeds arbitrary bytes, as the daemon's side of a connection, to reply
// decoding: frames are read with get, or as the answer of a request sent
// with IPCRequest::execute (whose reading of the header, opcode and result
// is then fuzzed too), and their values with a getter sequence chosen by
// the input. Any input may fail with the library's
// exceptions; none may crash, hang, read out of bounds or allocate without
// limit.
#include <lber.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "const.h"
#include "error_util.h"
#include "log.h"
#include "properties.h"
#include "zarp/ipcmessage.h"

namespace {

// Runs one getter (or hasMore, or rewind), chosen by number.
void ReadOne(const vexa::IPCReply& reply, unsigned int which) {
  switch (which % 13) {
    case 0:
      reply.getInt();
      break;
    case 1:
      reply.getString();
      break;
    case 2:
      ber_bvfree(reply.getBerString());
      break;
    case 3: {
      char** values = reply.getCharStringArray();
      if (values) ber_memvfree(reinterpret_cast<void**>(values));
      break;
    }
    case 4:
      reply.getStringVector();
      break;
    case 5:
      reply.getPthreadT();
      break;
    case 6:
      reply.getSid();
      break;
    case 7:
      reply.getGuid();
      break;
    case 8:
      reply.getAndThrowIPCException();
      break;
    case 9:
      reply.hasMore();
      break;
    case 10:
      reply.rewind();
      break;
    case 11: {
      vexa::ADObject object = reply.getADObject();
      if (!object.isNull()) object.toString();
      break;
    }
    case 12:
      reply.getADObjectList();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexa::Logger::GetLogger("")->setLevel(vexa::Logger::DISABLED);
  vexa::Logger::GetLogger("")->setMemoryLevel(vexa::Logger::DISABLED);
  // Data is either waiting on the socket or the peer has gone: no wait may
  // last.
  vexa::Props().setProperty(vexa::PN::ZARP_TIMEOUT, "0");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: how many getter choices follow (low four bits) and whether
  // the frames answer requests (the top bit); then the choices; then the
  // bytes the daemon sends.
  size_t choices = data[0] % 16;
  bool requests = (data[0] & 0x80) != 0;
  if (choices > size - 1) choices = size - 1;
  const uint8_t* program = data + 1;
  const uint8_t* stream = program + choices;
  size_t streamSize = size - 1 - choices;

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  // Inputs are far smaller than the socket buffer, so one write suffices.
  if (streamSize > 0 && write(fds[1], stream, streamSize) != static_cast<ssize_t>(streamSize)) {
    close(fds[0]);
    close(fds[1]);
    return 0;
  }
  shutdown(fds[1], SHUT_WR);

  vexa::IPCReply reply;
  // Several frames may follow one another; each get replaces the last.
  for (int frame = 0; frame < 4; ++frame) {
    try {
      if (requests) {
        vexa::IPCRequest request(static_cast<vexa::IPC_OPCODE>(frame * 11));
        request.execute(fds[0], &reply);
      } else {
        reply.get(fds[0]);
      }
    } catch (const VEXAException&) {
      // A non-zero result still leaves a reply to read.
      if (!requests || !reply.hasMore()) break;
    }
    try {
      for (size_t i = 0; i < choices; ++i) ReadOne(reply, program[i]);
    } catch (const VEXAException&) {
    }
  }
  close(fds[0]);
  close(fds[1]);
  return 0;
}
