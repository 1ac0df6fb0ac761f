// Test helpers for tests that work on files: a temporary directory of the
// test's own under /tmp, removed with everything in it when it goes, and small
// helpers to write, read and look for files.
#ifndef ZARP_TESTS_TEMP_DIR_H_
#define ZARP_TESTS_TEMP_DIR_H_

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace zarptest {

// A directory "/tmp/<prefix>.XXXXXX" made with mkdtemp. path() is empty when
// it could not be made.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    std::string templ = "/tmp/" + prefix + ".XXXXXX";
    if (mkdtemp(&templ[0]) != nullptr) m_path = templ;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // The path of name inside the directory.
  std::string at(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Writes content to path (replacing it), sets its mode and returns path.
inline std::string Make(const std::string& path, const std::string& content, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  chmod(path.c_str(), mode);
  return path;
}

// The bytes of the file at path; empty if it cannot be read.
inline std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether anything, a dangling link too, is at path.
inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace zarptest

#endif  // ZARP_TESTS_TEMP_DIR_H_
