// Settings read from ORVELSYS.INI and MAIL.INI, the environment, and the
// identity of the user at start-up.
#pragma once
#include <cstdint>
#include <string>

#include "platform/text/charset.h"
#include "store/record.h"  // handling-word bits
#include "ui/mem/mem.h"

// Kind codes of the key table (the values under which keys are rewritten).
enum SettingKind : uint8_t {
  kKindYours = 1, kKindTheirs = 2, kKindGroup = 3, kKindAuxTheirs = 4, kKindAuxGroup = 5,
  kKindMailboxPath = 7, kKindProtected = 8, kKindVar1 = 10, kKindVar2 = 11, kKindVar3 = 12,
  kKindVar4 = 13, kKindData = 14, kKindIncomingAction = 16, kKindPopupDelay = 17,
  kKindAutoSelf = 18, kKindWarnDelete = 20, kKindRepeat = 22, kKindNotes = 23,
  kKindTransmit = 25, kKindUnattended = 27, kKindUsePublic = 28, kKindColor = 29,
  kKindMsdosPrinter = 30, kKindBulkServer = 31, kKindBulkCount = 32, kKindAutoPriority = 33,
  kKindAutoCertified = 34, kKindAutoEncrypt = 35, kKindClass = 36, kKindErrorLevel = 37,
  kKindIncomingBeep = 38, kKindShareIni = 39, kKindCompressRoutes = 40, kKindScreenSpeed = 41,
  kKindUsersDir = 42, kKindWholePopup = 46, kKindAttachmentTypes = 47, kKindPageLength = 48,
  kKindPrintPostscript = 49, kKindPostscriptHdr = 50, kKindPostscriptTrl = 51,
  kKindOs2Dispatcher = 53,
  // Ours: the host charset of the user's text files and of the printer.
  kKindTextFiles = 60, kKindPrinterCharset = 61,
};

struct SettingKey {
  const char* key;
  SettingKind kind;
};
// The keys in ASCII order of their text.
constexpr int kSettingKeyCount = 44;
extern const SettingKey kSettingKeys[kSettingKeyCount];
// Entry of a key (exact, upper case), or null.
const SettingKey* FindSettingKey(const char* key);
const char* SettingKeyText(SettingKind kind);  // null for an unknown kind

// Incoming-action bits.
constexpr uint8_t kIncomingBeep = 0x01;
constexpr uint8_t kIncomingPopup = 0x02;

// Names-file slots.
constexpr int kNamesSlotYours = 0, kNamesSlotTheirs = 1, kNamesSlotGroup = 2,
              kNamesSlotAuxTheirs = 3, kNamesSlotAuxGroup = 4, kNamesSlotCount = 5;


struct Settings {
  std::string attachmentTypes;        // text 71
  bool autoCertified = false;
  bool autoEncrypt = false;
  bool autoPriority = false;
  bool autoSelf = false;
  uint16_t bulkCount = 0;
  std::string bulkServer;             // text 23
  uint16_t defaultHandling = 0;       // class bits and the AUTO_ flags
  uint16_t color = 0;
  bool compressRoutes = true;
  std::string data;                   // text 127
  uint16_t errorLevel = 3;
  uint8_t incomingAction = kIncomingBeep;
  uint16_t incomingBeep = 0;
  std::string mailboxPath;            // text 71, ends in "\" once set
  std::string msdosPrinter = "lpt1";  // text 13
  uint32_t pageLength = 60;
  uint16_t popupDelay = 0;
  std::string postscriptHdr, postscriptTrl;
  bool printPostscript = false;
  bool protectedMode = true;
  uint16_t repeat = 1;
  uint16_t screenSpeed = 1;
  bool shareIni = false;
  bool usePublic = true;
  std::string usersDir;               // text 71, ends in "\" once set
  int32_t var[4] = {0, 0, 0, 0};
  bool warnDelete = true;
  bool wholePopup = false;
  std::string os2Dispatcher;          // text 71
  // "CP437" keeps the bytes as they have always been written; empty (or
  // "LOCALE") is the locale's encoding.
  std::string textFiles;              // text 13
  std::string printerCharset;         // text 13
  MemHandle namesFile[kNamesSlotCount] = {0, 0, 0, 0, 0};  // full paths found
  MemHandle tune = 0;                 // (divisor, tenths) pairs closed by 0,0
  // DATA, MAILBOXPATH, OS2_DISPATCHER and USERS_DIR as the file spelt
  // them (before upper-casing), for messages that show host paths.
  std::string dataTyped, mailboxPathTyped, os2DispatcherTyped, usersDirTyped;
};

extern Settings gSettings;
// Settings path (MAIL.INI), at most 71 characters; empty when unknown.
extern std::string gSettingsPath;
// Called when COLOR changes, with the old and the new scheme.
extern void (*gColorChangeHook)(uint16_t oldScheme, uint16_t newScheme);

// Shows a message box; tests replace it to see what the reader reports.
extern int16_t (*gSettingsMessage)(int16_t code, const char* extra);

// Back to the built-in defaults; frees the names-file paths and the tune.
void SettingsReset();

// Full path of a names-file slot, or "" when none.
std::string NamesFilePath(int slot);
void SetNamesFilePath(int slot, const char* path);  // "" clears the slot

// Directory of MAIL.INI: the settings path up to and including its last "\".
std::string SettingsDir();

// Tries dir + name, then $envVar + name, then the program's directory +
// name; the first that exists replaces `name` (buffer of kPathSize).
// 0 found, -1 not found.
int16_t SearchFile(const char* dir, char* name, const char* envVar);

// Reads one settings file and applies its lines.  0, or -11005 when it
// cannot be opened or its buffer cannot be had.
int16_t ReadSettingsFile(const char* path);
// Applies one line (as read, without CR) numbered `lineNumber`.
void ApplySettingsLine(const std::string& line, int lineNumber);

// Rewrites the one key of `kind` in MAIL.INI with `value`.  0 or a negative
// file error (already reported).
int16_t RewriteMailIni(SettingKind kind, const char* value);

// The host charset of the files the user reads and writes as text
// (TEXT_FILES) and of the printer (PRINTER_CHARSET).
plat::HostCharset TextFilesCharset();
plat::HostCharset PrinterCharset();

// Number of (divisor, duration) pairs in the tune, without the closing pair.
int TuneLength();
