// A stand-in for the directory daemon, for tests.
//
// StandinDaemon listens on a Unix-domain stream socket at a path the test
// gives it (never the daemon's real path), accepts any number of
// connections on one thread of its own, reads request frames (4-byte length
// in host byte order, then BER {opcode, result} and the values) and answers
// each with what the test scripted for its opcode, in order. Every request
// is recorded before it is answered, so once a client holds the reply the
// request is visible through requests(). stop() (or the destructor) ends the
// thread, closes every socket and removes the socket file.
//
// BerWriter builds reply bodies and BerReader reads request bodies with
// liblber directly, independently of the library's own message classes.
//
// All members of StandinDaemon are thread-safe.
#ifndef DIRGENT_STANDIN_STANDIN_H_
#define DIRGENT_STANDIN_STANDIN_H_

#include <lber.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin {

// The bytes of one frame: the body's length in host byte order, then body.
std::string frame(const std::string& body);

// Writes a message body with liblber: the header SEQUENCE {opcode, result},
// then each value as one element (a string vector as a count and strings).
class BerWriter {
 public:
  BerWriter(int opcode, int result = 0);
  ~BerWriter();
  BerWriter(const BerWriter&) = delete;
  BerWriter& operator=(const BerWriter&) = delete;

  BerWriter& integer(int value);
  BerWriter& octets(const std::string& value);
  // SEQUENCE OF OCTET STRING.
  BerWriter& stringArray(const std::vector<std::string>& values);
  // INTEGER count, then each OCTET STRING.
  BerWriter& stringVector(const std::vector<std::string>& values);
  // The status block at the head of a session reply.
  BerWriter& status(int verdict, int subCode = 0, int nativeStatus = 0,
                    const std::string& errorText = "", int healthResult = 0,
                    int health1 = 0, int health2 = 0, const std::string& healthText = "");
  // A daemon exception: INTEGER type code, OCTET STRING text.
  BerWriter& exception(int typeCode, const std::string& text);

  // The flattened body so far.
  std::string body() const;

 private:
  BerElement* m_ber;
};

// Reads a message body with liblber. Each reader throws std::runtime_error
// when the next element is not of its kind.
class BerReader {
 public:
  explicit BerReader(const std::string& body);
  ~BerReader();
  BerReader(const BerReader&) = delete;
  BerReader& operator=(const BerReader&) = delete;

  int opcode() const { return m_opcode; }
  int result() const { return m_result; }
  int integer();
  std::string octets();
  std::vector<std::string> stringArray();
  bool hasMore();

 private:
  std::string m_bytes;
  BerElement* m_ber;
  int m_opcode;
  int m_result;
};

struct Request {
  int connection;     // 1 for the first accepted connection, and so on
  int opcode;         // -1 when the header could not be read
  int result;
  std::string body;   // the frame's body, header included
  unsigned int uid;   // the client's credentials, from SO_PEERCRED
  unsigned int gid;
};

struct Action {
  enum Kind {
    REPLY,        // write bytes, keep the connection
    CLOSE,        // close the connection without a reply
    SILENT,       // answer nothing, keep the connection open
    REPLY_CLOSE,  // write bytes, then close the connection at once
    TRICKLE,      // write bytes one at a time, interval milliseconds apart
    REPLY_TWICE,  // write bytes, and again just before the answer to the
                  // connection's next request: a copy that comes late
  };
  Kind kind;
  std::string bytes;   // for REPLY, REPLY_CLOSE, TRICKLE: exactly what is written
  bool repeat;         // stays in place as the last action for its opcode
  int interval;        // for TRICKLE

  static Action Reply(const std::string& body, bool repeat = false) {
    return Action{REPLY, frame(body), repeat, 0};
  }
  static Action Raw(const std::string& bytes, bool repeat = false) {
    return Action{REPLY, bytes, repeat, 0};
  }
  static Action Close(bool repeat = false) { return Action{CLOSE, std::string(), repeat, 0}; }
  static Action Silent(bool repeat = false) { return Action{SILENT, std::string(), repeat, 0}; }
  static Action ReplyThenClose(const std::string& body, bool repeat = false) {
    return Action{REPLY_CLOSE, frame(body), repeat, 0};
  }
  static Action Trickle(const std::string& body, int interval, bool repeat = false) {
    return Action{TRICKLE, frame(body), repeat, interval};
  }
  static Action ReplyTwice(const std::string& body, bool repeat = false) {
    return Action{REPLY_TWICE, frame(body), repeat, 0};
  }
};

class StandinDaemon {
 public:
  // Binds and listens at path and starts serving. Throws std::runtime_error
  // when the socket cannot be made, and std::invalid_argument for a path
  // under the daemon's real data directory or longer than 107 characters.
  explicit StandinDaemon(const std::string& path);
  ~StandinDaemon();
  StandinDaemon(const StandinDaemon&) = delete;
  StandinDaemon& operator=(const StandinDaemon&) = delete;

  const std::string& path() const { return m_path; }

  // Appends an action to the opcode's queue. A request takes the first
  // action of its opcode's queue (a repeating action stays when it is the
  // last one); with none it gets the header-only reply {opcode, 0}.
  void script(int opcode, const Action& action);
  // Shorthand for script(opcode, Action::Reply(body, repeat)).
  void reply(int opcode, const std::string& body, bool repeat = false);

  std::vector<Request> requests() const;
  void clearRequests();
  // Waits until at least n requests were recorded; false after seconds.
  bool waitForRequests(size_t n, int seconds) const;
  int connectionsAccepted() const;
  // Waits until at least n connections were accepted; false after seconds.
  bool waitForConnections(int n, int seconds) const;

  // Waits until the stand-in itself has closed at least n connections
  // (after CLOSE or REPLY_CLOSE, a bad frame or a client gone); false after
  // seconds.
  bool waitForClosed(int n, int seconds) const;

  // Closes every open client connection (as a daemon that hangs up does).
  void dropConnections();
  // Replaces the listening socket by a new one at the same path, so that
  // the socket file gets a new inode (paths up to 103 characters; a longer
  // one is unlinked and bound again, which may reuse the number). Open
  // connections stay.
  void replaceSocket();
  // Ends the thread and closes everything; idempotent.
  void stop();

 private:
  struct Connection {
    int fd;
    int number;
    unsigned int uid;
    unsigned int gid;
    std::string pending;
    std::string lateCopy;  // written before the next answer (REPLY_TWICE)
  };
  enum Command { NONE, DROP, REPLACE };

  int listenAt(const std::string& path);
  void run();
  void runCommand(Command command);
  void acceptOne();
  // false when the connection is to be closed.
  bool serve(Connection& connection);
  bool answer(Connection& connection, int opcode);

  const std::string m_path;
  int m_listener;
  int m_wake[2];
  std::thread m_thread;
  std::vector<Connection> m_connections;  // the serving thread's own

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::map<int, std::vector<Action>> m_script;
  std::vector<Request> m_requests;
  int m_accepted;
  int m_closed;
  Command m_command;
  bool m_stopping;
  bool m_stopped;
};

}  // namespace standin

#endif  // DIRGENT_STANDIN_STANDIN_H_
