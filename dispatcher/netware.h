// The optional NetWare client library: the workstation's login name and
// one-line notices of waiting mail.
#pragma once
#include <cstdint>
#include <string>

#include "dispatcher/nwcalls.h"

namespace quay {

// The module the dispatcher looks for on the loader's search path.
constexpr const char* kNetWareModule = "libnwcalls.so";
constexpr std::uint16_t kUserObjectType = 0x0100;
constexpr std::size_t kNoticeMax = 60;

class NetWareClient {
 public:
  // Loads the module and resolves the five entry points; the client counts
  // as loaded only when all five were found.
  void Load();
  void Unload();
  bool loaded() const { return loaded_; }

  // 0 and the login name of this workstation's connection to the server
  // that holds `mailroom`; -1 on any failure.
  int LoginName(const std::string& mailroom, std::string& name);
  // Broadcasts `text` to the workstation of `user`; -1 when it cannot.
  int Notify(const std::string& mailroom, const std::string& user, const std::string& text);

 private:
  bool MailroomConnection(const std::string& mailroom, std::uint16_t& connection);

  void* module_ = nullptr;
  bool loaded_ = false;
  NwGetConnectionNumberFn get_connection_number_ = nullptr;
  NwGetConnectionInformationFn get_connection_information_ = nullptr;
  NwGetObjectConnectionNumbersFn get_object_connection_numbers_ = nullptr;
  NwSendBroadcastMessageFn send_broadcast_message_ = nullptr;
  NwGetDriveInformationFn get_drive_information_ = nullptr;
};

NetWareClient& NetWare();

// The notice for `recipient` from `sender`, cut at 60 characters.
std::string NoticeText(const std::string& recipient, const std::string& sender);

}  // namespace quay
