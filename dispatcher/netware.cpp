/*
 * Binds the optional NetWare library at run time and uses it to learn the login name and to send
 * notices. LoginName and Notify return -1 until Load has found every entry point; after that both
 * start with MailroomConnection, which finds the server connection behind the mailroom's drive.
 * NetWare() hands out one shared client that holds the module and its function pointers.
 */
#include "dispatcher/netware.h"

#include <cstring>

#include "dispatcher/text.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/env.h"

namespace quay {

NetWareClient& NetWare() {
  static NetWareClient client;
  return client;
}

void NetWareClient::Load() {
  // After a partial load the module stays held with loaded_ false, and further calls do nothing
  // until Unload.
  if (module_) return;
  if (plat::ModuleLoad(kNetWareModule, &module_) != 0) {
    module_ = nullptr;
    return;
  }
  // Resolved in a fixed order, stopping at the first missing name.
  auto resolve = [&](const char* name) { return plat::ModuleResolve(module_, name); };
  void* p = nullptr;
  if (!(p = resolve("NWGETCONNECTIONNUMBER"))) return;
  get_connection_number_ = reinterpret_cast<NwGetConnectionNumberFn>(p);
  if (!(p = resolve("NWGETCONNECTIONINFORMATION"))) return;
  get_connection_information_ = reinterpret_cast<NwGetConnectionInformationFn>(p);
  if (!(p = resolve("NWGETOBJECTCONNECTIONNUMBERS"))) return;
  get_object_connection_numbers_ = reinterpret_cast<NwGetObjectConnectionNumbersFn>(p);
  if (!(p = resolve("NWSENDBROADCASTMESSAGE"))) return;
  send_broadcast_message_ = reinterpret_cast<NwSendBroadcastMessageFn>(p);
  if (!(p = resolve("NWGETDRIVEINFORMATION"))) return;
  get_drive_information_ = reinterpret_cast<NwGetDriveInformationFn>(p);
  loaded_ = true;
}

void NetWareClient::Unload() {
  // The fresh client assigned next clears the pointers into the freed module and lets Load run
  // again.
  if (module_) plat::ModuleFree(module_);
  *this = NetWareClient();
}

bool NetWareClient::MailroomConnection(const std::string& mailroom, std::uint16_t& connection) {
  std::size_t i = mailroom.find_first_not_of(' ');
  // A path without a drive letter is on the current drive; a host path
  // ("/srv/mailroom") on the drive whose directory holds it.
  const bool noDrive = i == std::string::npos || mailroom[i] == '\\' || mailroom[i] == '/';
  char letter = noDrive ? plat::CurrentDrive() : UpperChar(mailroom[i]);
  // A host path that has no DOS form leaves the current drive's letter in place.
  if (std::string dos; i != std::string::npos && mailroom[i] == '/' && plat::HostToDos(mailroom.substr(i), dos))
    letter = dos[0];
  std::uint16_t word = 0;
  std::uint32_t value = 0;
  char path[72] = {};
  // Drives count from 1: 'A' is 65 and gives 1, 'F' gives 6. The pointer is not tested here, so
  // callers must check loaded_ first.
  return get_drive_information_(static_cast<std::uint16_t>(letter - 64), 2, &connection, &word,
                                &value, path) == 0;
}

int NetWareClient::LoginName(const std::string& mailroom, std::string& name) {
  if (!loaded_) return -1;
  std::uint16_t connection = 0, number = 0;
  if (!MailroomConnection(mailroom, connection)) return -1;
  if (get_connection_number_(connection, &number) != 0) return -1;
  char buffer[48] = {};
  std::uint16_t type = 0;
  std::uint32_t id = 0;
  std::uint8_t login_time[8] = {};
  if (get_connection_information_(connection, static_cast<std::uint16_t>(number & 0xFF), buffer,
                                  &type, &id, login_time) != 0)
    return -1;
  // The bound matters when the name fills all 48 bytes and leaves no NUL.
  name.assign(buffer, ::strnlen(buffer, sizeof buffer));
  return 0;
}

int NetWareClient::Notify(const std::string& mailroom, const std::string& user,
                          const std::string& text) {
  if (!loaded_) return -1;
  std::uint16_t connection = 0;
  if (!MailroomConnection(mailroom, connection)) return -1;
  std::uint16_t found = 0;
  std::uint16_t list[1] = {0};
  // The list has room for one connection, so the notice goes to a single workstation even if the
  // user has several.
  if (get_object_connection_numbers_(connection, user.c_str(), kUserObjectType, &found, list, 1) != 0 ||
      found == 0)
    return -1;
  std::uint8_t results[1] = {0};
  return send_broadcast_message_(connection, text.c_str(), 1, list, results) == 0 ? 0 : -1;
}

std::string NoticeText(const std::string& recipient, const std::string& sender) {
  std::string text = recipient + " has an Orvel message waiting from " + sender + ".";
  // The fixed words take 36 bytes, leaving 24 for both names; beyond that the end of the sender's
  // name and the full stop are lost.
  if (text.size() > kNoticeMax) text.resize(kNoticeMax);
  return text;
}

}  // namespace quay
