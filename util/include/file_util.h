// File utilities shared by the library and the programs that link it.
//
// Single-file work: status queries, moving and renaming, temporary files,
// whole-file reading and writing, copying, resolving chains of symbolic
// links, free disk space, gzip of whole files and the core-dump limit.
// Failures throw the vexa::Base_Exception family (error_util.h) where a
// function's comment says so; lines are logged on the channel "util.file".
// No state is kept between calls and no lock is taken (the core-dump limit
// is process-wide): safe from any thread, with the usual races between a
// test on a name and a later use of it (secure_open.h opens with ownership
// and link tests).
//
// Hexadecimal text: conversions between hex digits and byte arrays, and the
// check of a six-byte hardware (Ethernet) address text. The array
// conversions read the text little-endian by default: the last pair of
// digits is byte 0. Callers own every buffer they pass; nothing is kept.
// These functions are re-entrant and throw nothing.
#ifndef ZARP_UTIL_FILE_UTIL_H_
#define ZARP_UTIL_FILE_UTIL_H_

#include <dirent.h>
#include <stdint.h>

#include <fstream>
#include <string>

#pragma GCC visibility push(default)

// ---- Hexadecimal and hardware-address text ------------------------------

// '0'..'9', 'a'..'f', 'A'..'F' give 0..15; every other character gives 0.
uint8_t HexToUint8(char c);

// Fills out[0..n-1] from hex. With reverse, byte i comes from the pair that
// ends 2i characters before the end of the text (an odd-length text gives
// its first character alone as the low nibble of the last byte it reaches);
// without it, byte i comes from characters 2i and 2i+1. Digits that the text
// does not have count 0; nothing beyond the text is read. n = 0 writes
// nothing.
void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n,
                     bool reverse);
void HexToUint8Array(const std::string& hex, unsigned char* out, unsigned n);

// Little-endian value of bytes[0..n-1]; at most 8 bytes take part, n < 1
// gives 0.
uint64_t Uint8ArrayToUint64(unsigned char* bytes, int n);

// Two upper-case digits per byte, high nibble first; with reverse (the
// default) bytes[n-1] is written first. n < 1 gives "".
std::string Uint8ArrayToHex(unsigned char* bytes, int n, bool reverse);
std::string Uint8ArrayToHex(unsigned char* bytes, int n);

// A backslash before every pair of characters of hex ("a1b2c" gives
// "\a1\b2\c").
std::string HexToHexEscaped(const std::string& hex);

// Six ':'-separated pieces, each one or more hex digits (any case, any
// number of leading zeros) with a value of at most 0xff.
bool isValidEthersAddr(std::string addr);

// ---- Status and simple operations ---------------------------------------

// Owners with a uid below 5 count as safe system accounts.
bool isSystemAccount(unsigned uid);

// st_size of stat(path). A size that an int cannot hold fails with
// EOVERFLOW. Failure: vexa::SystemException "OS call failed: <error>",
// code -1.
int GetFileSize(const char* path);
int GetFileSize(const std::string& path);
// stat(path).st_mode & 0777 (no setuid, setgid or sticky bit); failure as
// GetFileSize.
int GetPerms(const char* path);
int GetPerms(const std::string& path);

// rename(2). Returns 0; vexa::IOException "Move <from> to <to> failed:
// <error>", code errno.
int MoveFile(const std::string& from, const std::string& to);
// rename(2), then the file's SELinux label is restored to the policy
// default. Equal texts give 0 and nothing is done. A failure is logged at
// INFO and always written to standard error; rename's result (0 or -1).
int renameFile(std::string from, std::string to);

// Free space of the file system holding path, in KiB, counting every free
// block (those reserved for the superuser included). 0, or -1 with a WARN
// line and kib unchanged.
int GetFreeSpaceSize(const char* path, unsigned long long& kib);
int GetFreeSpaceSize(const std::string& path, unsigned long long& kib);

// Last '/'-separated piece of path ("/a/b/" gives "b"); "." for the empty
// text, "/" for a text of slashes only.
std::string GetBaseName(const std::string& path);

// ---- Symbolic links -----------------------------------------------------

// Follows the chain of links that starts at path and stores the name of its
// last element (not a link) in result; callers pass depth 0. A relative
// target is taken relative to the link's directory; nothing is normalised.
// At most 100 links are followed. false when a name is missing, the chain
// is too long (or loops) or a link cannot be read; result is then
// untouched, except that a link that cannot be read leaves it "".
bool GetSymLinkPath(const char* path, std::string& result, int depth);

// ---- Trust tests on configured files ------------------------------------
// Both work on names, one status call after another; a caller that needs
// the opened file to be the tested one uses secure_open.h instead. Reasons
// are logged at DEBUG on "util.file"; nothing is thrown for a refusal.
// Names are split on "/" only: a backslash is part of a file name.

// 1 when no directory leading to path (after its links are resolved) is
// writable by others, 0 when one is, -1 when the test cannot be made. For a
// directory the directory itself is tested too; a file itself never is,
// and the sticky bit does not count. A relative path is resolved against
// the working directory, whose own directories are then tested (-1 when
// it cannot be read). vexa::NotFoundException when the resolved name
// vanishes during the test.
int DoWorldWritableCheck(const std::string& path);

// The name to use for path, or "" to refuse it. The file must be a regular
// file, absolute (a relative path is refused), in directories not writable
// by others; script asks for
// the owner-execute bit; strict asks for a system-account owner and no
// group or other write bit. With followLink a symbolic link is resolved and
// its target tested; the link's own name is returned only when the link's
// directory is trusted (no world-writable directory above it and a
// system-account owner), else the resolved name. Without followLink a link
// is refused.
std::string DoFileSecChk(const std::string& path, bool script, bool strict,
                         bool followLink);

// ---- Temporary files ----------------------------------------------------

// Temporary files and their streams are close-on-exec: a program the caller
// runs does not inherit them.

// templ ends in "XXXXXX". Creates the file (mode 0600), writes the name it
// got back into templ and returns the descriptor; -1 with errno and templ
// unchanged on failure.
int mkstemp(std::string& templ);
// The same, then mode and owner are set on the descriptor. Any failure
// closes the descriptor, removes the file and returns -1 with errno.
int mkstemp(std::string& templ, unsigned mode, unsigned uid, unsigned gid);

// mkstemp on the caller's buffer (rewritten with the name), then mode (and
// owner) set on the descriptor, then out is opened on that descriptor (never
// by the name, which may have been replaced meanwhile) and owns it. A stream
// that cannot be opened (out already open, say) sets out's failbit and
// removes the file; one without memory for its buffer removes the file and
// passes std::bad_alloc on. A failure of the first three steps throws
// vexa::SystemException "OS call failed: <error>", code -1, and removes the
// file it created.
void OpenTempFile(char* templ, int mode, unsigned uid, unsigned gid,
                  std::ofstream& out);
void OpenTempFile(char* templ, int mode, std::ofstream& out);

// Unlinks path when the guard goes out of scope, unless path was cleared.
struct AutoFileDelete {
  explicit AutoFileDelete(const std::string& p);
  ~AutoFileDelete();
  AutoFileDelete(const AutoFileDelete&) = delete;
  AutoFileDelete& operator=(const AutoFileDelete&) = delete;
  std::string path;
};

// An open directory stream. The type does not close it: its user reads the
// entries with readdir and calls closedir(dir) on every way out.
struct Directory {
  // vexa::NotFoundException "Cannot open directory <path>: <error>", code
  // errno.
  explicit Directory(const char* path);
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  DIR* dir;
};

// ---- Whole files and copies ---------------------------------------------

// Writes data to path, created or truncated (mode from the umask). A file
// that cannot be opened or written is not reported. With mode, path is then
// chmod-ed: vexa::SystemException "OS call failed: <error>", code -1.
void WriteFile(const std::string& path, const std::string& data, int* mode);
// Every byte of path; "" when it cannot be opened. With mode, the whole
// st_mode (type bits included) is stored; a failed stat throws as
// WriteFile.
std::string ReadFile(const std::string& path, int* mode);

// Copies src (its final file when src is a link) to dst, which gets the
// source's permission bits including sticky, and including setuid and
// setgid only when the copy has the source's owner and group (a copy made
// by root of another user's set-id file is not set-id). That final file is
// opened once, following no link put at its name since, and must be a
// regular file; its mode, owner and content all come from that one open,
// so a link swapped meanwhile cannot pair one file's mode with another
// file's content. The copy is written to a new file in dst's directory,
// created exclusively, and renamed over dst when complete: a link or a
// hard link at dst is replaced, never written through, and a failure
// (to open, read, write or close, a full disk included) leaves dst as it
// was and no new file behind. The copy belongs to the caller; times and
// label are not copied. vexa::IOException "Failed to delete symlink
// file:'<dst>'\n: <error>" or "Failed to get real path for
// file:'<src>'\n: <error>" (code errno); vexa::SystemException "OS call
// failed: <error>" (code -1) when the source cannot be opened, is not a
// regular file or cannot be read, or the copy cannot be made, written,
// given its mode, closed or renamed.
void CopyFile(const std::string& src, const std::string& dst);
// CopyFile for each entry of srcDir (not "." or "..") whose name has a match
// of the extended regular expression pattern anywhere in it; "^" and "$"
// never match at the ends of a name. vexa::BadDataException for a bad
// pattern (code: regcomp's), vexa::NotFoundException when srcDir cannot be
// opened; a CopyFile exception ends the walk.
void CopyFiles(const std::string& srcDir, const std::string& dstDir,
               const std::string& pattern);

namespace vexa {

// Compresses src into the gzip file dst (the source stays). Returns quietly
// on a null name, a missing source or a destination that cannot be opened.
void gzip(const char* src, const char* dst);
// The mirror image; a source not in gzip format is copied unchanged.
void gunzip(const char* src, const char* dst);
// For the library's own use (log rotation): gzip that reports. 0 when dst
// was written and closed whole; otherwise the error number (EINVAL for a
// null name, EIO for a failure zlib gives no number for), and dst may hold
// a partial file, which the caller removes. A source that cannot be opened
// creates nothing.
int gzipChecked(const char* src, const char* dst);

// Core dumps unlimited (enable) or off: the result of setrlimit.
int ulimitSetCore(bool enable);
// Has no effect.
void ulimitSetData();

}  // namespace vexa

#pragma GCC visibility pop

#endif  // ZARP_UTIL_FILE_UTIL_H_
