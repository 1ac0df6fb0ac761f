// Test helpers: LogCapture captures every line the logging system hands to
// the system log, with its priority, for the lifetime of the object;
// ChannelLevel also sets one channel's level for that scope.
#ifndef ZARP_TESTS_LOG_CAPTURE_H_
#define ZARP_TESTS_LOG_CAPTURE_H_

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "log.h"

class LogCapture {
 public:
  LogCapture() {
    Lines().clear();
    vexa::Logger::SetSystemLogSink(&Sink);
  }
  ~LogCapture() { vexa::Logger::SetSystemLogSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::pair<int, std::string>> lines() const {
    std::lock_guard<std::mutex> guard(Guard());
    return Lines();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines()) out.push_back(l.second);
    return out;
  }
  // Lines that contain needle.
  std::vector<std::string> grep(const std::string& needle) const {
    std::vector<std::string> out;
    for (const auto& l : lines()) {
      if (l.second.find(needle) != std::string::npos) out.push_back(l.second);
    }
    return out;
  }
  void clear() {
    std::lock_guard<std::mutex> guard(Guard());
    Lines().clear();
  }

  // The sink itself, for a test's own sink that passes lines on.
  static void Sink(int priority, const char* text) {
    std::lock_guard<std::mutex> guard(Guard());
    Lines().emplace_back(priority, text);
  }

 private:
  static std::mutex& Guard() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::pair<int, std::string>>& Lines() {
    static std::vector<std::pair<int, std::string>> v;
    return v;
  }
};

// A LogCapture that sets the level of the channel `name` for its lifetime
// and gives the channel back the level it had (-1, inherit, when untouched).
// The capture starts before the level is set and ends after it is restored.
class ChannelLevel : public LogCapture {
 public:
  ChannelLevel(const char* name, int level)
      : m_log(vexa::Logger::GetLogger(name)), m_old(m_log->level()) {
    m_log->setLevel(level);
  }
  ~ChannelLevel() { m_log->setLevel(m_old); }

 private:
  boost::shared_ptr<vexa::Logger> m_log;
  int m_old;
};

#endif  // ZARP_TESTS_LOG_CAPTURE_H_
