#pragma once

// The peak resident memory of a benchmark process, read by the process itself or by the one that started it.

#include <cstdio>
#include <fstream>
#include <string>

namespace zel::bench {

// The peak resident memory of this process (its own, not the one it was started from), in kB; -1 where the
// system does not tell.
inline long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

// Runs `command` (a fresh process of the benchmark program that does one run and prints its
// peakKilobytes()) and returns that peak in MB; -1 when the command fails.
inline double peakMegabytesOf(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  const int status = ::pclose(pipe);
  return read && status == 0 ? std::stod(line) / 1024.0 : -1;
}

}  // namespace zel::bench
