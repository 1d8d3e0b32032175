// Writes messages into a user's mailbox through the mail store, as if
// they had been received: the demo's sample mailbox and test fixtures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SeedMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string body;
  uint16_t handling = 0;      // class, priority, certified, via Cc / Blind Cc bits
  bool isNew = true;
  bool draft = false;
  std::string attachment;     // a file to enclose (DOS or host path), or empty
  uint32_t time = 0;          // packed; 0: 9:00 plus a minute per message
  uint32_t date = 0;          // packed; 0: 1 March 2024
  std::vector<std::string> moreAttachments;  // further files to enclose
  std::string cc;             // the Cc recipients' text
  std::string trail;          // history lines (TrailLine), or empty
};

// Appends the messages, in order (the last one is the newest), to the
// mailbox of `user` under `root`.  The pool must be up.  0, or the first
// negative store or file code.
int16_t SeedMailbox(const std::string& root, const std::string& user,
                    const std::vector<SeedMessage>& messages);

// One history line of a trail: label ("Originated by :", "Replied by    :",
// "Forwarded by  :"), user, date and time, 70 characters with CR LF.
std::string TrailLine(const std::string& label, const std::string& user, uint32_t date, uint32_t time);

// The demo mailbox of `user`, one of the demo's `users`: messages from
// the others only (so every reply, receipt and the draft reaches one of
// them), one certified, one with an attachment and one with two (the
// files written beside the mailboxes), a reply to the user with its
// trail, one with a Cc, a third-class one, the user's own draft to
// another user, and new ones.
std::vector<SeedMessage> DemoMessages(const std::string& user, const std::vector<std::string>& users,
                                      const std::string& attachmentPath, const std::string& secondAttachmentPath = "");
