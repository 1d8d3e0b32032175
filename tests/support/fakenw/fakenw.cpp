// A stand-in for the NetWare client library.  It answers with the login
// name in FAKENW_LOGIN, reports the users in FAKENW_USERS (comma-separated
// NAME=connection pairs) as logged in, and appends one line per call to
// the file named by FAKENW_LOG so tests can see what was asked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dispatcher/nwcalls.h"

namespace {

// Opening and closing the file for each line puts it on record before the call returns, so a test
// can read the log while the client still runs.
void Record(const std::string& line) {
  const char* path = std::getenv("FAKENW_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// FAKENW_FAIL is searched for the tag as plain text, so "INFO,BROADCAST" fails both calls whatever
// the separator. The object lookup never asks, so it can't be made to fail.
bool Fails(const char* function) {
  const char* list = std::getenv("FAKENW_FAIL");
  return list && std::strstr(list, function) != nullptr;
}

// Connection handle the fake hands out for every drive.
constexpr uint16_t kConnection = 7;
constexpr uint16_t kOwnConnection = 3;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t NWGETDRIVEINFORMATION(
    uint16_t drive, uint16_t mode, uint16_t* connection, uint16_t* word, uint32_t* value,
    char* path) {
  Record("DRIVE " + std::to_string(drive) + " " + std::to_string(mode));
  // As an int16_t 0x8801 is -30719, so the caller sees a negative status. The call is already
  // logged, and the outputs stay unwritten.
  if (Fails("DRIVE")) return 0x8801;
  *connection = kConnection;
  *word = 0;
  *value = 0;
  path[0] = 0;
  return 0;
}

__attribute__((visibility("default"))) int16_t NWGETCONNECTIONNUMBER(uint16_t connection,
                                                                     uint16_t* number) {
  Record("NUMBER " + std::to_string(connection));
  if (Fails("NUMBER")) return 0x8801;
  *number = kOwnConnection;
  return 0;
}

__attribute__((visibility("default"))) int16_t NWGETCONNECTIONINFORMATION(
    uint16_t connection, uint16_t number, char* name, uint16_t* objectType, uint32_t* objectId,
    uint8_t* loginTime) {
  Record("INFO " + std::to_string(connection) + " " + std::to_string(number));
  const char* login = std::getenv("FAKENW_LOGIN");
  // The number asked about is logged but not used: every connection answers with the same login.
  if (Fails("INFO") || !login) return 0x8801;
  // The caller's name buffer must hold 48 bytes: up to 47 characters and the NUL, which strncpy
  // leaves out for a longer login.
  std::strncpy(name, login, 47);
  name[47] = 0;
  *objectType = 0x0100;
  *objectId = 1;
  std::memset(loginTime, 0, 8);
  return 0;
}

__attribute__((visibility("default"))) int16_t NWGETOBJECTCONNECTIONNUMBERS(
    uint16_t connection, const char* objectName, uint16_t objectType, uint16_t* found,
    uint16_t* list, uint16_t capacity) {
  char type[8];
  std::snprintf(type, sizeof type, "%04X", objectType);
  Record("OBJECT " + std::to_string(connection) + " " + objectName + " " + type + " " +
         std::to_string(capacity));
  *found = 0;
  const char* users = std::getenv("FAKENW_USERS");
  if (!users) return 0;
  // Commas at both ends let one search find whole names only: "BOB=5,ALICE=12" becomes
  // ",BOB=5,ALICE=12,", where ",ALICE=" is found at 6 and its number starts at 13. atoi stops at
  // the next comma, giving 12.
  std::string all = std::string(",") + users + ",";
  std::string key = std::string(",") + objectName + "=";
  auto at = all.find(key);
  // A user who isn't logged in is no error: the status is 0 and the count stays 0.
  if (at == std::string::npos || capacity == 0) return 0;
  *found = 1;
  list[0] = static_cast<uint16_t>(std::atoi(all.c_str() + at + key.size()));
  return 0;
}

__attribute__((visibility("default"))) int16_t NWSENDBROADCASTMESSAGE(
    uint16_t connection, const char* text, uint16_t count, const uint16_t* list,
    uint8_t* results) {
  std::string line = "BROADCAST " + std::to_string(connection) + " " + std::to_string(count);
  for (uint16_t i = 0; i < count; ++i) line += " " + std::to_string(list[i]);
  Record(line + " [" + text + "]");
  for (uint16_t i = 0; i < count; ++i) results[i] = 0;
  return Fails("BROADCAST") ? 0x8801 : 0;
}

}  // extern "C"
