// The secure input stream over a file that passed the secure open, and the
// exception it throws.
#include "secure_fstream.h"

#include <stdio.h>

#include <ext/stdio_filebuf.h>

#include <string>

#include "error_util.h"
#include "secure_open.h"

namespace vexa {

// ---- Secure file streams ------------------------------------------------------

namespace {

// Opens a file through the secure open and presents it as a standard input stream, turning a
// refusal into an exception that carries the status code. The derived constructor gets the FILE
// first and then hands it to attach, which builds the buffer; from then on the base owns both and
// releases them in its destructor.
const char kSecureStreamSource[] = "util/include/secure_fstream";

}  // namespace

// The text is built from the parameters because the base is initialised before m_source and
// m_status.
FileSecurityException::FileSecurityException(const std::string& source, int status)
    : VEXAException((source + Reason(status)).c_str(), "FileSecurityException", status),
      m_source(source),
      m_status(status) {}

FileSecurityException::~FileSecurityException() = default;

// Each text starts with a space because it is appended directly to the source.
const char* FileSecurityException::Reason(int status) {
  switch (status) {
    case SECOPEN_NOT_FOUND: return " does not exist.";
    case SECOPEN_BAD_OWNER: return " is not root owned.";
    case SECOPEN_WORLD_WRITABLE: return " is world writable.";
    case SECOPEN_PERMISSION_DENIED: return " cannot be accessed (insufficient permission).";
    case SECOPEN_SYMLINK: return " is a symlink.";
    case SECOPEN_HARD_LINKS: return " has more than one hardlink.";
    case SECOPEN_EXISTS: return " already exists.";
    case SECOPEN_NOT_REGULAR: return " is not a regular file.";
    case SECOPEN_TRY_AGAIN: return " access is blocked.";
    default: return " has other security issues.";
  }
}

base_ifstream::base_ifstream() : std::istream(nullptr), m_buffer(nullptr), m_file(nullptr) {}

base_ifstream::base_ifstream(FILE* file, size_t bufferSize)
    : std::istream(nullptr), m_buffer(nullptr), m_file(nullptr) {
  attach(file, bufferSize);
}

void base_ifstream::attach(FILE* file, size_t bufferSize) {
  // Stored before the buffer is allocated, so that if the allocation throws under secure_ifstream,
  // the finished base's destructor still closes the file.
  m_file = file;
  if (file == nullptr) {
    setstate(std::ios::badbit);
    return;
  }
  // The buffer reads through the FILE but leaves closing it to us.
  m_buffer = new __gnu_cxx::stdio_filebuf<char>(file, std::ios::in, bufferSize);
  // Setting a non-null buffer also clears the badbit left by constructing the istream with
  // nullptr.
  rdbuf(m_buffer);
}

base_ifstream::~base_ifstream() {
  // The buffer is detached first and deleted before fclose, since it reads through that FILE.
  rdbuf(nullptr);
  delete m_buffer;
  if (m_file != nullptr) fclose(m_file);
}

secure_ifstream::secure_ifstream(const std::string& path) {
  int status = SECOPEN_OTHER;
  FILE* file = SecureFOpenForReading(path.c_str(), &status);
  // The message names the fixed source, not path: SECOPEN_NOT_FOUND gives
  // "util/include/secure_fstream does not exist.", so a catcher must add the path itself, as
  // LogRefusedFile does.
  if (file == nullptr) throw FileSecurityException(kSecureStreamSource, status);
  attach(file, kBufferSize);
}

secure_ifstream::~secure_ifstream() {}

}  // namespace vexa
