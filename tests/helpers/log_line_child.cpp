// Test helper: writes one line to a log file, from a process of its own, so
// that the line prefix is made from what this process was started with (its
// program name, the host name of its namespace).
//   log_line_child <log file> <text>
// Exit status 0 when the file destination took the line.
#include <sstream>
#include <string>

#include "log.h"
#include "log_file.h"
#include "properties.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  vexa::Properties props;
  std::istringstream config(std::string("logger.destination = ") + argv[1] +
                            "\nlogger.file.flush.frequency = 1\n");
  props.load(config, true);
  if (!vexa::LogFile().isOpened()) return 3;
  vexa::Logger::GetLogger("llc")->log(vexa::Logger::WARN, "", 0, "", "%s", argv[2]);
  return 0;
}
