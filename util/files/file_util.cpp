// File utilities: single-file work, and hexadecimal and hardware-address
// text.
#include "file_util.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <regex.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <vector>

#include "error_util.h"
#include "log.h"
#include "selinux_context.h"
#include "strcls.h"

namespace {

const char kUpperHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// Digit value of hex[pos], 0 for a position outside the text.
uint8_t DigitAt(const std::string& hex, long long pos) {
  if (pos < 0 || static_cast<unsigned long long>(pos) >= hex.size()) return 0;
  return HexToUint8(hex[static_cast<size_t>(pos)]);
}

}  // namespace

uint8_t HexToUint8(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 0;
}

void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n,
                     bool reverse) {
  // Positions are signed: read backwards, a short text runs below 0.
  const long long len = static_cast<long long>(hex.size());
  for (unsigned i = 0; i < n; ++i) {
    long long high;
    if (reverse) {
      high = len - 2 - 2 * static_cast<long long>(i);
    } else {
      high = 2 * static_cast<long long>(i);
    }
    out[i] = static_cast<unsigned char>((DigitAt(hex, high) << 4) |
                                        DigitAt(hex, high + 1));
  }
}

void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n) {
  HexToUint8Array(hex, out, n, true);
}

uint64_t Uint8ArrayToUint64(unsigned char* bytes, int n) {
  if (n < 1) return 0;
  const int count = n > 8 ? 8 : n;
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::string Uint8ArrayToHex(unsigned char* bytes, int n, bool reverse) {
  std::string text;
  if (n < 1) return text;
  text.reserve(2 * static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const unsigned char b = bytes[reverse ? n - 1 - k : k];
    text += kUpperHexDigits[b >> 4];
    text += kUpperHexDigits[b & 0x0f];
  }
  return text;
}

std::string Uint8ArrayToHex(unsigned char* bytes, int n) {
  return Uint8ArrayToHex(bytes, n, true);
}

std::string HexToHexEscaped(const std::string& hex) {
  std::string text;
  text.reserve(hex.size() + hex.size() / 2 + 1);
  for (size_t i = 0; i < hex.size(); i += 2) {
    text += '\\';
    text += hex.substr(i, 2);
  }
  return text;
}

bool isValidEthersAddr(std::string addr) {
  // Every piece between colons counts, empty ones included.
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t colon = addr.find(':', start);
    pieces.push_back(addr.substr(start, colon == std::string::npos
                                            ? std::string::npos
                                            : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (pieces.size() != 6) return false;

  // A piece is hex digits only; past its leading zeros at most two remain,
  // so its value is at most 0xff.
  for (const std::string& piece : pieces) {
    if (piece.empty()) return false;
    size_t significant = 0;
    for (char c : piece) {
      if (!IsHexDigit(c)) return false;
      if (significant == 0 && c == '0') continue;
      if (++significant > 2) return false;
    }
  }
  return true;
}

// ---- Single-file work -----------------------------------------------------

namespace {

const int kMaxLinkDepth = 100;
const size_t kGzipBuffer = 16384;
// Reads and copies move data through a buffer of this size.
const size_t kIoBuffer = 16384;

const boost::shared_ptr<vexa::Logger>& FileLog() {
  static const boost::shared_ptr<vexa::Logger>& channel =
      vexa::Logger::GetKeptLogger("util.file");
  return channel;
}

// A renamed file keeps the label of the place it was written; it gets the
// policy default for its new name (nothing happens without SELinux).
void RestoreLabelAfterRename(const std::string& path) {
  vexa::RestoreFileSELinuxLabel(path);
}

struct stat StatOrThrow(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) VEXA_THROW_OS(errno, -1);
  return st;
}

// Writes all of data to fd; false with errno on failure.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Closes its descriptor when it goes, unless closed before.
struct ScopedFd {
  explicit ScopedFd(int descriptor) : fd(descriptor) {}
  ~ScopedFd() { close(); }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  // close's result; 0 when there was nothing to close.
  int close() {
    if (fd < 0) return 0;
    const int r = ::close(fd);
    fd = -1;
    return r;
  }
  int fd;
};

}  // namespace

bool isSystemAccount(unsigned uid) { return uid < 5; }

int GetFileSize(const char* path) {
  const struct stat st = StatOrThrow(path);
  if (st.st_size > INT_MAX) VEXA_THROW_OS(EOVERFLOW, -1);
  return static_cast<int>(st.st_size);
}

int GetFileSize(const std::string& path) { return GetFileSize(path.c_str()); }

int GetPerms(const char* path) {
  return static_cast<int>(StatOrThrow(path).st_mode & 0777);
}

int GetPerms(const std::string& path) { return GetPerms(path.c_str()); }

int MoveFile(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    VEXA_THROW(IOException, err, "%s",
               vexa::SystemErrorText(
                   VS("Move %s to %s failed", from.c_str(), to.c_str()).c_str(),
                   err).c_str());
  }
  return 0;
}

int renameFile(std::string from, std::string to) {
  if (from == to) return 0;
  const int r = rename(from.c_str(), to.c_str());
  if (r == 0) {
    RestoreLabelAfterRename(to);
    return r;
  }
  const std::string text =
      VS("Unable to rename \"%s\" to \"%s\".", from.c_str(), to.c_str());
  VEXA_LOG(FileLog(), vexa::Logger::INFO, "%s", text.c_str());
  fprintf(stderr, "%s\n", text.c_str());
  return r;
}

int GetFreeSpaceSize(const char* path, unsigned long long& kib) {
  struct statvfs64 fs;
  const int r = statvfs64(path, &fs);
  if (r != 0) {
    const int err = errno;
    auto log = FileLog();
    if (log && log->isEnabled(vexa::Logger::WARN)) {
      log->logSysErr(vexa::Logger::WARN, err, __FILE__, __LINE__, __func__,
                     "statfs return (%d). Cannot detect free disk space.", r);
    }
    return -1;
  }
  // Bytes first, then KiB: shifting the block count first would drop up to
  // 1023 blocks and report a small file system as full.
  const unsigned long long blocks = fs.f_bfree;
  const unsigned long long size = fs.f_frsize;
  if (size != 0 && blocks > ULLONG_MAX / size) {
    kib = (blocks >> 10) * size;
  } else {
    kib = (blocks * size) >> 10;
  }
  return 0;
}

int GetFreeSpaceSize(const std::string& path, unsigned long long& kib) {
  return GetFreeSpaceSize(path.c_str(), kib);
}

std::string GetBaseName(const std::string& path) {
  if (path.empty()) return ".";
  std::vector<std::string> pieces;
  CrackString("/", path, pieces);
  if (pieces.empty()) return "/";
  return pieces.back();
}

bool GetSymLinkPath(const char* path, std::string& result, int depth) {
  auto log = FileLog();
  // errno of a failure survives the log line, for callers that report it.
  if (depth > kMaxLinkDepth) {
    VEXA_LOG(log, vexa::Logger::WARN,
             "Detected a potential circular sym link in %s!", path);
    errno = ELOOP;
    return false;
  }
  struct stat st;
  if (lstat(path, &st) != 0) {
    const int err = errno;
    VEXA_LOG(log, vexa::Logger::INFO, "Path '%s' does not exist!", path);
    errno = err;
    return false;
  }
  if (!S_ISLNK(st.st_mode)) {
    result = path;
    return true;
  }
  char target[4096];
  const ssize_t n = readlink(path, target, sizeof target - 1);
  if (n <= 0) {
    const int err = errno;
    VEXA_LOG(log, vexa::Logger::DEBUG,
             "Failed to read the symlink path '%s' (errno=%d)\n", path, err);
    result = "";
    errno = err;
    return false;
  }
  target[n] = '\0';
  VEXA_LOG(log, vexa::Logger::TRACE, "Value for symlink '%s' is '%s'", path,
           target);
  std::string next;
  const char* slash = strrchr(path, '/');
  if (target[0] != '/' && slash != nullptr) {
    next.assign(path, static_cast<size_t>(slash - path) + 1);
  }
  next += target;
  return GetSymLinkPath(next.c_str(), result, depth + 1);
}

int mkstemp(std::string& templ) {
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) templ = name.data();
  return fd;
}

int mkstemp(std::string& templ, unsigned mode, unsigned uid, unsigned gid) {
  const int fd = mkstemp(templ);
  if (fd < 0) return -1;
  int err = 0;  // kept apart: building the exception may change errno
  try {
    if (fchmod(fd, mode) != 0) {
      err = errno;
      VEXA_THROW_OS(err, -1);
    }
    if (fchown(fd, uid, gid) != 0) {
      err = errno;
      VEXA_THROW_OS(err, -1);
    }
  } catch (const vexa::SystemException&) {
    close(fd);
    unlink(templ.c_str());
    errno = err;
    return -1;
  }
  return fd;
}

namespace {

// Opens out on fd, the descriptor of the file just made, as out.open would
// open it on the file's name; from then on the stream owns fd and closes it.
// The stream thus writes to the file made even when its name has been
// replaced since (by its new owner, for one), and needs no descriptor of its
// own, which could not be opened close-on-exec. false, with fd still the
// caller's, when the stream cannot be opened; so too after an exception (no
// memory for the stream's buffer).
#if defined(__GLIBCXX__)
// The GNU library opens a file buffer on a descriptor only in its extension
// type __gnu_cxx::stdio_filebuf; these are the steps of that type's
// constructor, taken on the stream's own buffer.
struct FilebufOnDescriptor : std::filebuf {
  static bool Open(std::filebuf* buffer, int fd, std::ios::openmode mode) {
    if (buffer->is_open()) return false;
    // The buffer before the file: a failed allocation leaves fd the caller's.
    (buffer->*(&FilebufOnDescriptor::_M_allocate_internal_buffer))();
    if ((buffer->*(&FilebufOnDescriptor::_M_file)).sys_open(fd, mode) == nullptr) {
      return false;
    }
    buffer->*(&FilebufOnDescriptor::_M_mode) = mode;
    buffer->*(&FilebufOnDescriptor::_M_reading) = false;
    buffer->*(&FilebufOnDescriptor::_M_writing) = false;
    (buffer->*(&FilebufOnDescriptor::_M_set_buffer))(-1);
    buffer->*(&FilebufOnDescriptor::_M_state_last) =
        buffer->*(&FilebufOnDescriptor::_M_state_cur) =
            buffer->*(&FilebufOnDescriptor::_M_state_beg);
    return true;
  }
};

bool OpenStreamOn(int fd, std::ofstream& out) {
  return FilebufOnDescriptor::Open(out.rdbuf(), fd, std::ios::out | std::ios::trunc);
}
#else
// Elsewhere through the process's descriptor directory, never by the name.
bool OpenStreamOn(int fd, std::ofstream& out) {
  if (out.is_open()) return false;
  out.open(VS("/proc/self/fd/%d", fd), std::ios::out | std::ios::trunc);
  if (!out.is_open()) return false;
  close(fd);
  return true;
}
#endif

void OpenTempFileImpl(char* templ, int mode, const unsigned* uid, unsigned gid,
                      std::ofstream& out) {
  const int fd = mkostemp(templ, O_CLOEXEC);
  if (fd < 0) VEXA_THROW_OS(errno, -1);
  if (fchmod(fd, static_cast<mode_t>(mode)) != 0 ||
      (uid != nullptr && fchown(fd, *uid, gid) != 0)) {
    // The half-made file goes: nobody was told its name.
    const int err = errno;
    close(fd);
    unlink(templ);
    VEXA_THROW_OS(err, -1);
  }
  bool opened = false;
  try {
    opened = OpenStreamOn(fd, out);
  } catch (...) {
    // No memory for the stream: the file goes as below, and so does fd,
    // which the stream never took.
    close(fd);
    unlink(templ);
    throw;
  }
  if (opened) {
    out.clear();
  } else {
    // Nobody can write the file: it goes, and out's failbit tells.
    close(fd);
    unlink(templ);
    out.setstate(std::ios::failbit);
  }
}

}  // namespace

void OpenTempFile(char* templ, int mode, unsigned uid, unsigned gid,
                  std::ofstream& out) {
  OpenTempFileImpl(templ, mode, &uid, gid, out);
}

void OpenTempFile(char* templ, int mode, std::ofstream& out) {
  OpenTempFileImpl(templ, mode, nullptr, 0, out);
}

AutoFileDelete::AutoFileDelete(const std::string& p) : path(p) {}

AutoFileDelete::~AutoFileDelete() {
  if (!path.empty()) unlink(path.c_str());
}

Directory::Directory(const char* path) : dir(opendir(path)) {
  if (dir == nullptr) {
    const int err = errno;
    VEXA_THROW(NotFoundException, err, "%s",
               vexa::SystemErrorText(VS("Cannot open directory %s", path).c_str(),
                                     err).c_str());
  }
}

void WriteFile(const std::string& path, const std::string& data, int* mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) {
    WriteAll(fd, data.data(), data.size());
    close(fd);
  }
  if (mode != nullptr && chmod(path.c_str(), static_cast<mode_t>(*mode)) != 0) {
    VEXA_THROW_OS(errno, -1);
  }
}

std::string ReadFile(const std::string& path, int* mode) {
  std::string data;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buffer[kIoBuffer];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
  }
  if (mode != nullptr) *mode = static_cast<int>(StatOrThrow(path.c_str()).st_mode);
  return data;
}

void CopyFile(const std::string& src, const std::string& dst) {
  // 1. A link planted at the destination goes first.
  struct stat st;
  if (lstat(dst.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    VEXA_LOG(FileLog(), vexa::Logger::DEBUG,
             "Symlink file:'%s' is pre-existence, should delete it first\n",
             dst.c_str());
    if (remove(dst.c_str()) != 0) {
      const int err = errno;
      VEXA_THROW(IOException, err, "%s",
                 vexa::SystemErrorText(
                     VS("Failed to delete symlink file:'%s'\n", dst.c_str()).c_str(),
                     err).c_str());
    }
  }
  // 2. The name the source's links lead to.
  std::string real;
  if (!GetSymLinkPath(src.c_str(), real, 0)) {
    const int err = errno;
    VEXA_THROW(IOException, err, "%s",
               vexa::SystemErrorText(
                   VS("Failed to get real path for file:'%s'\n", src.c_str()).c_str(),
                   err).c_str());
  }
  // 3. That file is opened once, following no link put there since; its
  // type, mode, owner and content all come from the one descriptor, so a
  // name swapped meanwhile cannot lend one file's mode to another's content.
  // O_NONBLOCK: a FIFO put there cannot hold the open.
  ScopedFd in(open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  if (in.fd < 0) VEXA_THROW_OS(errno, -1);
  struct stat source;
  if (fstat(in.fd, &source) != 0) VEXA_THROW_OS(errno, -1);
  if (!S_ISREG(source.st_mode)) VEXA_THROW_OS(S_ISDIR(source.st_mode) ? EISDIR : EINVAL, -1);

  // 4. The copy is written to a new file beside the destination, created
  // exclusively (never through a link, never into a file that is there),
  // and renamed over the destination only when complete: a destination
  // that is a hard link to another file replaces its name, not that file,
  // and a failed read, write or close leaves the destination as it was.
  const std::string::size_type slash = dst.rfind('/');
  std::string temp = slash == std::string::npos ? std::string()
                                                : dst.substr(0, slash + 1);
  temp += ".copy.XXXXXX";
  // The remover holds its own copy of the name before the file exists, so
  // nothing that can fail comes between the two.
  AutoFileDelete unfinished(temp);
  ScopedFd out(mkostemp(&unfinished.path[0], O_CLOEXEC | O_NOFOLLOW));
  if (out.fd < 0) {
    const int err = errno;
    unfinished.path.clear();
    VEXA_THROW_OS(err, -1);
  }
  char buffer[kIoBuffer];
  for (;;) {
    const ssize_t n = read(in.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      VEXA_THROW_OS(errno, -1);
    }
    if (!WriteAll(out.fd, buffer, static_cast<size_t>(n))) VEXA_THROW_OS(errno, -1);
  }
  // 5. Permission bits of the source, setuid, setgid and sticky included;
  // the set-id bits only while the copy has the source's owner and group,
  // so that no one's program becomes someone else's set-id program.
  mode_t mode = source.st_mode & 07777;
  struct stat copy;
  if (fstat(out.fd, &copy) != 0 || copy.st_uid != source.st_uid ||
      copy.st_gid != source.st_gid) {
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  }
  if (fchmod(out.fd, mode) != 0) VEXA_THROW_OS(errno, -1);
  // A write the file system reports only at the close is a failed copy too.
  if (out.close() != 0) VEXA_THROW_OS(errno, -1);
  if (rename(unfinished.path.c_str(), dst.c_str()) != 0) VEXA_THROW_OS(errno, -1);
  unfinished.path.clear();
}

void CopyFiles(const std::string& srcDir, const std::string& dstDir,
               const std::string& pattern) {
  regex_t re;
  const int rc = regcomp(&re, pattern.c_str(), REG_EXTENDED);
  if (rc != 0) {
    char text[4096];
    regerror(rc, &re, text, sizeof text);
    VEXA_THROW(BadDataException, rc, "CopyFiles: Error compiling pattern: %s",
               text);
  }
  try {
    Directory d(srcDir.c_str());
    try {
      struct dirent* entry;
      while ((entry = readdir(d.dir)) != nullptr) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        regmatch_t match[1];
        if (regexec(&re, name, 1, match, REG_NOTBOL | REG_NOTEOL) != 0) continue;
        CopyFile(srcDir + "/" + name, dstDir + "/" + name);
      }
    } catch (...) {
      closedir(d.dir);
      throw;
    }
    closedir(d.dir);
  } catch (...) {
    regfree(&re);
    throw;
  }
  regfree(&re);
}

namespace vexa {

namespace {

// Compresses in into out through the fixed buffer; the error number of the
// first failed read or write, or 0.
int CompressStream(FILE* in, gzFile out) {
  std::vector<char> buffer(kGzipBuffer, 0);
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), in)) != 0) {
    if (gzwrite(out, buffer.data(), static_cast<unsigned>(n)) != static_cast<int>(n)) {
      return errno != 0 ? errno : EIO;
    }
  }
  return ferror(in) ? (errno != 0 ? errno : EIO) : 0;
}

}  // namespace

// Every file is opened close-on-exec: a program that spawns meanwhile must
// not inherit them.
void gzip(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr || access(src, F_OK) != 0) return;
  FILE* in = fopen(src, "re");
  gzFile out = gzopen(dst, "we");
  if (out == nullptr) {
    if (in != nullptr) fclose(in);
    return;
  }
  if (in != nullptr) {
    CompressStream(in, out);
    fclose(in);
  }
  gzclose(out);
}

int gzipChecked(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr) return EINVAL;
  FILE* in = fopen(src, "re");
  if (in == nullptr) return errno;
  errno = 0;
  gzFile out = gzopen(dst, "we");
  if (out == nullptr) {
    const int err = errno != 0 ? errno : ENOMEM;
    fclose(in);
    return err;
  }
  errno = 0;
  int err = CompressStream(in, out);
  fclose(in);
  // The last of the data, and any error in writing it, come with the close.
  errno = 0;
  const int closed = gzclose(out);
  if (err == 0 && closed != Z_OK) err = errno != 0 ? errno : EIO;
  return err;
}

void gunzip(const char* src, const char* dst) {
  if (src == nullptr || dst == nullptr || access(src, F_OK) != 0) return;
  gzFile in = gzopen(src, "re");
  FILE* out = fopen(dst, "we");
  if (out == nullptr) {
    if (in != nullptr) gzclose(in);
    return;
  }
  if (in != nullptr) {
    std::vector<char> buffer(kGzipBuffer, 0);
    int n;
    while ((n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()))) >= 1) {
      fwrite(buffer.data(), 1, static_cast<size_t>(n), out);
    }
    gzclose(in);
  }
  fclose(out);
}

int ulimitSetCore(bool enable) {
  struct rlimit limit;
  limit.rlim_cur = enable ? RLIM_INFINITY : 0;
  limit.rlim_max = limit.rlim_cur;
  return setrlimit(RLIMIT_CORE, &limit);
}

void ulimitSetData() {}

}  // namespace vexa
