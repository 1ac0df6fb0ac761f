// Input streams over a C FILE handle, and the one that opens only files a
// privileged program may trust (see secure_open.h), with the exception it
// throws when a file fails those checks.
//
// A base_ifstream owns its stream buffer and the FILE below it; both go
// with the stream. Streams are not copyable and belong to one thread at a
// time; the exception is a plain value.
#ifndef ZARP_UTIL_SECURE_FSTREAM_H_
#define ZARP_UTIL_SECURE_FSTREAM_H_

#include <stdio.h>

#include <istream>
#include <streambuf>
#include <string>

#include "error_util.h"

#pragma GCC visibility push(default)

namespace vexa {

// A file that failed the secure-open checks. The message is the source
// followed by the reason for the status; rc() is the status.
class FileSecurityException : public VEXAException {
 public:
  FileSecurityException(const std::string& source, int status);
  FileSecurityException(const FileSecurityException&) = default;
  FileSecurityException& operator=(const FileSecurityException&) = default;
  ~FileSecurityException() override;

  const std::string& source() const { return m_source; }
  // A SecureOpenStatus.
  int status() const { return m_status; }

  // " does not exist." and the like; " has other security issues." for a
  // status without a reason of its own.
  static const char* Reason(int status);

 private:
  std::string m_source;
  int m_status;
};

class base_ifstream : public std::istream {
 public:
  // Takes ownership of file (which may be null: the stream is then bad)
  // and reads it through a buffer of bufferSize bytes.
  explicit base_ifstream(FILE* file, size_t bufferSize = kBufferSize);
  base_ifstream(const base_ifstream&) = delete;
  base_ifstream& operator=(const base_ifstream&) = delete;
  // Deletes the buffer, then closes the file.
  ~base_ifstream() override;

  static const size_t kBufferSize = 8192;

 protected:
  base_ifstream();
  void attach(FILE* file, size_t bufferSize);

 private:
  std::streambuf* m_buffer;
  FILE* m_file;
};

// Opens path for reading only when it is a regular file, reached through
// no symbolic link, with exactly one hard link, not writable by others and
// owned by a system account (uid 0 to 4). Otherwise throws
// FileSecurityException with the source "util/include/secure_fstream" and
// the status of the open. A constructed stream always holds an open file.
class secure_ifstream : public base_ifstream {
 public:
  explicit secure_ifstream(const std::string& path);
  ~secure_ifstream() override;
};

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_SECURE_FSTREAM_H_
