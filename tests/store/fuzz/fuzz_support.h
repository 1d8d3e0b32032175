// Common ground of the store's fuzz targets: one pool, a drive T: over a
// scratch directory, a password answer, and a dispatcher queue entry held
// in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

void Setup();                      // once per process
const std::string& HostRoot();     // the directory behind T:

// The stand-in forwarders read this input and append to the output.
void SetQueueInput(const std::uint8_t* data, std::size_t size, std::size_t chunk);
const std::vector<std::uint8_t>& QueueOutput();
void ClearQueueOutput();

void WriteHostFile(const std::string& relative, const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> ReadHostFile(const std::string& relative);
void RemoveHostTree(const std::string& relative);

// Aborts (so the fuzzer records the input) when the condition fails.
void Require(bool condition, const char* what);

}  // namespace fuzz
