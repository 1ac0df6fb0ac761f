// Readable dumps of attributes, objects, serialised forms and object lists,
// and ADObjAssert, which logs the dump of an object at FATAL when an
// asserted condition fails. The dumps are for people; nothing reads them
// back except ADObjAssert, through its scratch file.

#include "zarp/addump.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "base/guid.h"
#include "const.h"
#include "error_util.h"
#include "int64.h"
#include "log.h"
#include "strcls.h"
#include "zarp/adobject.h"

namespace vexa {

const char ADOBJ_ASSERT_FILE[] = "/var/tarvolinag/adobject.txt";

namespace {

// Built on first use and never destroyed, so late destructors may still
// assert.
std::string& assertFile() {
  static std::string* path = new std::string(ADOBJ_ASSERT_FILE);
  return *path;
}

}  // namespace

void SetADObjAssertFile(const std::string& path) { assertFile() = path; }
std::string ADObjAssertFile() { return assertFile(); }

// ---------------------------------------------------------------------------
// Attribute line: name, flag marker, ":", the printable values joined by ",".

void ADAttribute::dump(std::ostream& out) const {
  out << type.name;
  if (dirty && serialized) {
    out << "(ds)";
  } else if (dirty) {
    out << "(d)";
  } else if (serialized) {
    out << "(s)";
  }
  out << ":";
  bool first = true;
  for (const std::string& value : values) {
    if (!first) out << ",";
    out << printable(value);
    first = false;
  }
  out << std::endl;
}

void ADAttribute::dump() const { dump(std::cout); }

// ---------------------------------------------------------------------------
// Serialised dump: the header fields, then every record in stored order,
// each shown as the form's look-up by its name returns it.

namespace {

uint32_t wordAt(const ADSerializer& s, unsigned long long offset) {
  uint32_t value;
  memcpy(&value, s.data + offset, sizeof value);
  return value;
}

[[noreturn]] void badLength(const ADSerializer& s, long long length) {
  VEXA_THROW(BadDataException, -1,
             "Bad length value %d in serialized object, size:%ld. Potential "
             "cache corruption or shared library and agent version mismatch.",
             static_cast<int>(length), static_cast<long>(s.size));
}

void dumpHeader(const ADSerializer& s, std::ostream& out) {
  uint32_t acquired = wordAt(s, 0);
  Guid guid;
  guid.fromHexValue(std::string(s.data + 4, Guid::SIZE));
  int64_t usn;
  memcpy(&usn, s.data + 20, sizeof usn);
  uint32_t flags = wordAt(s, 28);
  out << "  ADOHeader:\n";
  out << "    m_acquired: " << acquired << "\n";
  out << "    m_guid: " << guid.toString() << "\n";
  out << "    m_usn: " << std::string(Int64(static_cast<long long>(usn)))
      << "\n";
  out << "    isIndexed: " << ((flags & 1) != 0) << "\n";
}

void dumpRecords(const ADSerializer& s, std::ostream& out) {
  const unsigned long long size = s.size;
  unsigned long long pos =
      ADSerializer::HEADER_SIZE + 4ULL * wordAt(s, 32);  // past the table
  while (pos < size) {
    if (4 > size - pos) badLength(s, 4);
    uint32_t w = wordAt(s, pos);
    pos += 4;
    if (w == 0) {
      out << "truncated serializer at " << (size - pos) << " bytes\n";
      return;
    }
    std::string name;
    if (w & ADSerializer::INDEX_BIT) {
      uint32_t index = w - ADSerializer::INDEX_BIT;
      if (index <= 0x7fffffffu) name = ADSerializer::m_dictionary[static_cast<int>(index)];
    } else {
      if (w > size - pos) badLength(s, w);
      name.assign(s.data + pos, w);
      pos += w;
    }
    out << "  ";
    s.find(name).dump(out);
    char* position = s.data + pos;
    s.attributeValueIterator(position, NULL, NULL);
    pos = static_cast<unsigned long long>(position - s.data);
  }
}

}  // namespace

void ADSerializer::dump(const ADSerializer* s, std::ostream& out) {
  if (s == NULL) {
    out << "null ADSerializer\n";
    return;
  }
  if (s->data == NULL) {
    out << "No Serialized Data\n";
    return;
  }
  out << "Serialized Data\n";
  if (s->size < HEADER_SIZE) return;
  dumpHeader(*s, out);
  dumpRecords(*s, out);
}

void ADSerializer::dump(std::ostream& out) const { dump(this, out); }
void ADSerializer::dump() const { dump(this, std::cout); }

// ---------------------------------------------------------------------------
// Object dump.

void ADObject::dump(std::ostream& out) {
  const ADObjectImpl* b = impl();
  if (b == NULL || (b->attributes.empty() && b->serializer == NULL)) {
    out << "null ADObject\n";
    return;
  }
  out << "ADObject: " << b->guid.toDN() << std::endl;
  time_t acquired = static_cast<time_t>(b->acquired);
  char text[64];
  // ctime's text ends in the newline that ends the line; a time it cannot
  // render still ends the line.
  if (ctime_r(&acquired, text) != NULL) {
    out << "Acquired: " << text;
  } else {
    out << "Acquired: " << b->acquired << "\n";
  }
  out << "IsIndexed: " << (b->isIndexed ? "Yes" : "No") << std::endl;
  if (!b->attributes.empty()) {
    out << "Deserialized data:\n";
    for (const auto& entry : b->attributes) entry.second.dump(out);
  }
  if (b->serializer != NULL && !b->deserialized) {
    ADSerializer::dump(b->serializer, out);
  }
}

void ADObject::dump() { dump(std::cout); }

void ADObject::sdump(std::ostream& out) {
  isValid();
  ADSerializer::dump(impl()->serializer, out);
}

void ADObject::sdump() { sdump(std::cout); }

// ---------------------------------------------------------------------------
// List dump: "1:" and the first object's dump, "2:" ...

void ADObjectList::dump(std::ostream& out) const {
  if (isNull()) return;
  unsigned number = 0;
  for (ADObject& object : list()) {
    out << ++number << ":";
    object.dump(out);
  }
}

void ADObjectList::dump() const { dump(std::cout); }

// ---------------------------------------------------------------------------
// ADObjAssert

namespace {

// At most this much of the scratch file is read back; the log line is cut
// far earlier.
const size_t kMaxReadBack = 64 * 1024;

// Attributes whose values are passwords or password hashes. Their values
// never reach the scratch file or the log.
const char* const kSecretAttributes[] = {
    VEXA_PASSWD_HASH.c_str(), VEXA_ALT_PWHASH.c_str(), AD_R2_PASSWORD.c_str(),
    SFU_PASSWORD.c_str(), AD_ALT_PWSYNC_PWHASH.c_str(),
};

// An attribute line of a secret attribute keeps its name and marker; its
// values become "<hidden>".
std::string hideSecrets(const std::string& dump) {
  std::string result;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    std::string line = dump.substr(start, end - start);
    size_t nameAt = line.compare(0, 2, "  ") == 0 ? 2 : 0;
    for (const char* secret : kSecretAttributes) {
      size_t length = strlen(secret);
      if (line.compare(nameAt, length, secret) != 0) continue;
      size_t colon = line.find(':', nameAt + length);
      std::string marker = line.substr(nameAt + length,
                                       colon == std::string::npos
                                           ? std::string::npos
                                           : colon - nameAt - length);
      if (colon == std::string::npos || colon + 1 == line.size()) break;
      if (marker != "" && marker != "(d)" && marker != "(s)" &&
          marker != "(ds)") {
        break;  // another attribute whose name begins the same way
      }
      line = line.substr(0, colon + 1) + "<hidden>";
      break;
    }
    result += line;
    if (end < dump.size()) result += '\n';
    start = end + 1;
  }
  return result;
}

class ScratchFile {
 public:
  // Opens an existing regular file for reading and writing; never creates
  // one and never follows a symbolic link.
  explicit ScratchFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
    struct stat st;
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) close();
  }
  ~ScratchFile() { close(); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }

  // Replaces the content by text; false on failure.
  bool rewrite(const std::string& text) {
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) return false;
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // The content from the start, at most limit bytes.
  std::string readBack(size_t limit) {
    std::string content;
    if (lseek(fd_, 0, SEEK_SET) != 0) return content;
    char buffer[4096];
    while (content.size() < limit) {
      ssize_t n = read(fd_, buffer,
                       std::min(sizeof buffer, limit - content.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      content.append(buffer, static_cast<size_t>(n));
    }
    return content;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The lines of content joined by "; "; a last line without its newline
// counts, an empty end does not.
std::string joinLines(const std::string& content) {
  std::string text;
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) {
    if (!text.empty()) text += "; ";
    text += line;
  }
  return text;
}

}  // namespace

void ADObjAssert(ADObject& object, bool condition, const char* expression,
                 const char* file, int line) {
  if (condition) return;
  ScratchFile scratch(ADObjAssertFile());
  // The dump runs even without a file, so a malformed form raises its
  // BadDataException either way (and nothing is logged then).
  std::ostringstream dump;
  object.dump(dump);
  std::string text;
  if (scratch.isOpen() && scratch.rewrite(hideSecrets(dump.str()))) {
    text = joinLines(scratch.readBack(kMaxReadBack));
  }
  scratch.close();
  VEXA_LOG(Logger::GetThreadPrivateLogger("zarp.adobject"), Logger::FATAL,
           "ADObjAssert: %s:%d assertion %s failed, obj = %s",
           file != NULL ? file : "", line,
           expression != NULL ? expression : "", text.c_str());
}

}  // namespace vexa
