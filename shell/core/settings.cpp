/*
 * Reads the settings file into gSettings line by line and writes single changed settings back to
 * it. ReadSettingsFile converts each line and passes it to ApplySettingsLine, which looks the key
 * up in a sorted table and checks, cuts or parses the value according to its kind. Names file
 * paths and the tune are held in memory handles inside gSettings, so SettingsReset must free them
 * before it restores the defaults. RewriteMailIni works on the file alone, through a temporary
 * copy, and leaves gSettings as it is.
 */
#include "shell/core/settings.h"
#include "shell/core/text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sys/env.h"
#include "shell/core/text_lines.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"

Settings gSettings;
// SettingsDir and RewriteMailIni both work from this path; while it is empty a rewrite returns
// kFileErrNotFound.
std::string gSettingsPath;
// Called with the old and the new colour, and only when a COLOR line really changes the value;
// null means nobody is told.
void (*gColorChangeHook)(uint16_t, uint16_t) = nullptr;
// Messages from this code go through this pointer, so another function with the same signature can
// take the place of MsgBox.
int16_t (*gSettingsMessage)(int16_t, const char*) = MsgBox;

// Must stay in strcmp order, because FindSettingKey does a binary search. An underscore sorts
// after the capital letters, which is why PRINTER_CHARSET comes before PRINT_POSTSCRIPT. A key out
// of place may not be found, and its line would then be ignored without a message.
const SettingKey kSettingKeys[kSettingKeyCount] = {
    {"ATTACHMENT_TYPES", kKindAttachmentTypes},
    {"AUTO_CERTIFIED", kKindAutoCertified},
    {"AUTO_ENCRYPT", kKindAutoEncrypt},
    {"AUTO_PRIORITY", kKindAutoPriority},
    {"AUTO_SELF", kKindAutoSelf},
    {"AUXGROUP", kKindAuxGroup},
    {"AUXTHEIRS", kKindAuxTheirs},
    {"BULK_COUNT", kKindBulkCount},
    {"BULK_SERVER", kKindBulkServer},
    {"CLASS", kKindClass},
    {"COLOR", kKindColor},
    {"COMPRESS_ROUTES", kKindCompressRoutes},
    {"DATA", kKindData},
    {"ERROR_LEVEL", kKindErrorLevel},
    {"GROUP", kKindGroup},
    {"INCOMING_ACTION", kKindIncomingAction},
    {"INCOMING_BEEP", kKindIncomingBeep},
    {"MAILBOXPATH", kKindMailboxPath},
    {"MSDOSPRINTER", kKindMsdosPrinter},
    {"NOTES", kKindNotes},
    {"OS2_DISPATCHER", kKindOs2Dispatcher},
    {"PAGE_LENGTH", kKindPageLength},
    {"POPUP_DELAY", kKindPopupDelay},
    {"POSTSCRIPT_HDR", kKindPostscriptHdr},
    {"POSTSCRIPT_TRL", kKindPostscriptTrl},
    {"PRINTER_CHARSET", kKindPrinterCharset},
    {"PRINT_POSTSCRIPT", kKindPrintPostscript},
    {"PROTECTED", kKindProtected},
    {"REPEAT", kKindRepeat},
    {"SCREEN_SPEED", kKindScreenSpeed},
    {"SHARE_INI", kKindShareIni},
    {"TEXT_FILES", kKindTextFiles},
    {"THEIRS", kKindTheirs},
    {"TRANSMIT", kKindTransmit},
    {"UNATTENDED", kKindUnattended},
    {"USEPUBLIC", kKindUsePublic},
    {"USERS_DIR", kKindUsersDir},
    {"VAR1", kKindVar1},
    {"VAR2", kKindVar2},
    {"VAR3", kKindVar3},
    {"VAR4", kKindVar4},
    {"WARN_DELETE", kKindWarnDelete},
    {"WHOLEPOPUP", kKindWholePopup},
    {"YOURS", kKindYours},
};

namespace {

constexpr int kLineUsed = 199;      // characters of a settings line that count
constexpr int kRewriteLine = 198;   // characters of a line kept by the rewrite
constexpr int kTuneEntriesPerLine = 30;

std::string WithBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

// Looks at the first letter only and expects upper case, which ApplySettingsLine has already
// produced. Anything else, an empty value included, means off.
bool IsFlagOn(const std::string& v) { return !v.empty() && (v[0] == 'Y' || v[0] == 'T'); }

void WarnIllegalValue(int line) {
  char text[64];
  std::snprintf(text, sizeof text, "Illegal value in MAIL.INI on line %d", line);
  MsgSetText(text);
  gSettingsMessage(kMsgTextBuffer, nullptr);
}

// Digits only and within the limits; otherwise the line-numbered warning.
bool ReadRanged(const std::string& v, long lo, long hi, int line, long& out) {
  // n stops growing once it is past hi, so a long run of digits cannot overflow. With hi 10,
  // "0010" gives 10 and is accepted; with hi 15, "99999" stops at 99 and is rejected. On failure
  // out is left alone, so the setting keeps its earlier value.
  bool ok = !v.empty();
  long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') { ok = false; break; }
    // Leading zeros are still digits; only the value has to stay in range.
    if (n <= hi) n = n * 10 + (c - '0');
  }
  if (ok && n >= lo && n <= hi) {
    out = n;
    return true;
  }
  WarnIllegalValue(line);
  return false;
}

// A text value cut to what its setting holds may name another file or
// place: the cut is kept, as always, but never silently.
std::string Cut(const std::string& v, std::size_t limit, int line) {
  if (v.size() > limit) WarnIllegalValue(line);
  return v.substr(0, limit);
}

// Every digit accumulates, every other character is skipped.
int32_t ReadNumber(const std::string& v) {
  // Unsigned, so that too many digits wrap around instead of overflowing a signed number. "1,200"
  // reads as 1200, "-5" as 5, and a value without digits as 0.
  uint32_t n = 0;
  for (char c : v)
    if (c >= '0' && c <= '9') n = n * 10 + static_cast<uint32_t>(c - '0');
  return static_cast<int32_t>(n);
}

uint8_t ReadIncomingAction(const std::string& v) {
  uint8_t bits = 0;
  std::size_t i = 0;
  while (i < v.size()) {
    const char c = v[i++];
    // A word counts by its first letter and the rest of it is skipped. In "BEEP,POPUP" the B sets
    // the beep bit and "EEP" is passed over; without that skip the P of "BEEP" would set the
    // pop-up bit as well.
    if (c == 'B' || c == 'P') {
      bits |= (c == 'B') ? kIncomingBeep : kIncomingPopup;
      while (i < v.size() && v[i] >= 'A' && v[i] <= 'Z') ++i;
    }
  }
  return bits;
}

int NamesSlotOf(SettingKind kind) {
  switch (kind) {
    case kKindYours: return kNamesSlotYours;
    case kKindTheirs: return kNamesSlotTheirs;
    case kKindGroup: return kNamesSlotGroup;
    case kKindAuxTheirs: return kNamesSlotAuxTheirs;
    case kKindAuxGroup: return kNamesSlotAuxGroup;
    default: return -1;
  }
}

// Tries the value as written first, then the places SearchFile knows, and stores the path that was
// found. An empty value or a missing file leaves the slot's earlier path in place; only the
// missing file brings a message.
void ApplyNamesFile(int slot, const std::string& value) {
  if (value.empty()) return;
  char name[kPathSize];
  std::snprintf(name, sizeof name, "%s", value.c_str());
  if (!FileExists(name)) {
    const std::string dir = SettingsDir();
    if (SearchFile(dir.c_str(), name, "ORVELDATA") != 0) {
      gSettingsMessage(kMsgFileNotFound, value.c_str());
      return;
    }
  }
  SetNamesFilePath(slot, name);
}

// Appends the entries of one NOTES line after those already stored.
void AppendTune(const std::string& value) {
  // Works on a copy of the stored pairs without their closing zero pair, so new entries follow the
  // old ones directly and several NOTES lines form one tune.
  std::vector<uint16_t> pairs;
  const int have = TuneLength();
  if (gSettings.tune) {
    const auto* p = static_cast<const uint16_t*>(MemLock(gSettings.tune));
    pairs.assign(p, p + 2 * have);
    MemUnlock(gSettings.tune);
  }
  int taken = 0;
  std::size_t start = 0;
  // The limit is per line, not for the whole tune. When the last entry has no ';' after it, end is
  // the value's size and start moves one past it, which ends the loop.
  while (start <= value.size() && taken < kTuneEntriesPerLine) {
    std::size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    const std::string entry = value.substr(start, end - start);
    start = end + 1;
    const std::size_t comma = entry.find(',');
    if (entry.empty() || comma == std::string::npos) continue;
    const uint32_t divisor = static_cast<uint32_t>(ReadNumber(entry.substr(0, comma)));
    const uint32_t tenths = static_cast<uint32_t>(ReadNumber(entry.substr(comma + 1)));
    // Counted before the divisor check, so a rejected divisor still uses up one of the 30 places,
    // while an empty entry or one without a comma does not. "1000,5;0,3;;2000,10" counts three and
    // stores two.
    ++taken;
    // A zero divisor has no frequency and would end the tune early.
    if (divisor == 0 || divisor > 0xFFFF) continue;
    pairs.push_back(static_cast<uint16_t>(divisor));
    pairs.push_back(static_cast<uint16_t>(tenths > 0xFFFF ? 0xFFFF : tenths));
  }
  // The closing zero pair, at which TuneLength stops counting.
  pairs.push_back(0);
  pairs.push_back(0);
  const uint32_t bytes = static_cast<uint32_t>(pairs.size() * sizeof(uint16_t));
  MemHandle h = gSettings.tune ? MemResize(gSettings.tune, bytes) : MemAlloc(bytes);
  if (!h) {
    gSettingsMessage(kErrNoMemory, nullptr);
    return;
  }
  // Stored only after the allocation succeeded; the failure path above leaves the field unchanged.
  gSettings.tune = h;
  std::memcpy(MemLock(h), pairs.data(), bytes);
  MemUnlock(h);
}

}  // namespace

// The comparison is case-sensitive, so the caller must pass the key in upper case. An unknown key
// gives null.
const SettingKey* FindSettingKey(const char* key) {
  int lo = 0, hi = kSettingKeyCount - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int cmp = std::strcmp(key, kSettingKeys[mid].key);
    if (cmp == 0) return &kSettingKeys[mid];
    if (cmp < 0) hi = mid - 1; else lo = mid + 1;
  }
  return nullptr;
}

const char* SettingKeyText(SettingKind kind) {
  for (const SettingKey& k : kSettingKeys)
    if (k.kind == kind) return k.key;
  return nullptr;
}

void SettingsReset() {
  // The handles are freed first because the assignment below overwrites them, and the blocks could
  // not be reached afterwards.
  for (MemHandle& h : gSettings.namesFile) MemFree(h);
  MemFree(gSettings.tune);
  gSettings = Settings{};
  // Brings the screen in line with the default colour; gColorChangeHook is not called for this
  // change.
  ScrSetScheme(gSettings.color);
}

// Returns a copy made while the block is locked, so the caller holds no pointer into it. A slot
// out of range or without a path gives an empty string.
std::string NamesFilePath(int slot) {
  if (slot < 0 || slot >= kNamesSlotCount || !gSettings.namesFile[slot]) return {};
  std::string path(static_cast<const char*>(MemLock(gSettings.namesFile[slot])));
  MemUnlock(gSettings.namesFile[slot]);
  return path;
}

// A null or empty path clears the slot. The handle is replaced only once the new block has been
// obtained, and the size includes the terminator that NamesFilePath depends on.
void SetNamesFilePath(int slot, const char* path) {
  if (slot < 0 || slot >= kNamesSlotCount) return;
  MemHandle& h = gSettings.namesFile[slot];
  if (!path || !*path) {
    MemFree(h);
    h = 0;
    return;
  }
  const uint32_t size = static_cast<uint32_t>(std::strlen(path) + 1);
  MemHandle n = h ? MemResize(h, size) : MemAlloc(size);
  if (!n) {
    gSettingsMessage(kErrNoMemory, nullptr);
    return;
  }
  h = n;
  std::memcpy(MemLock(h), path, size);
  MemUnlock(h);
}

// Keeps the closing backslash so that a file name can be appended directly; a path without any
// backslash gives an empty string.
std::string SettingsDir() {
  const std::size_t slash = gSettingsPath.rfind('\\');
  return slash == std::string::npos ? std::string() : gSettingsPath.substr(0, slash + 1);
}

plat::HostCharset TextFilesCharset() { return plat::CharsetNamed(gSettings.textFiles); }
plat::HostCharset PrinterCharset() { return plat::CharsetNamed(gSettings.printerCharset); }

int TuneLength() {
  if (!gSettings.tune) return 0;
  const auto* p = static_cast<const uint16_t*>(MemLock(gSettings.tune));
  // Four bytes per pair, two 16-bit numbers. This count bounds the loop, so a block without a zero
  // pair is not read past its end.
  const int pairs = static_cast<int>(MemSize(gSettings.tune) / 4);
  int n = 0;
  while (n < pairs && !(p[2 * n] == 0 && p[2 * n + 1] == 0)) ++n;
  MemUnlock(gSettings.tune);
  return n;
}

// Looks in the given directory, then in the one named by the environment variable if it is set,
// then in the program's directory; the first hit wins. The result is written over name, whose
// buffer must therefore hold kPathSize characters. If nothing is found, name is unchanged.
int16_t SearchFile(const char* dir, char* name, const char* envVar) {
  std::string candidates[3];
  int count = 0;
  candidates[count++] = WithBackslash(dir ? dir : "") + name;
  if (const char* env = plat::EnvLookup(envVar)) candidates[count++] = WithBackslash(env) + name;
  candidates[count++] = plat::ProgramDirDos() + name;
  for (int i = 0; i < count; ++i) {
    // A path too long for the buffer is passed over, because cutting it could name a different
    // file.
    if (candidates[i].size() < static_cast<std::size_t>(kPathSize) &&
        FileExists(candidates[i].c_str())) {
      std::snprintf(name, kPathSize, "%s", candidates[i].c_str());
      return 0;
    }
  }
  return -1;
}

// Applies one line on top of the current settings, so for a plain value the last line with a given
// key wins. Blank lines, lines starting with ';' and unknown keys are ignored. A key without '='
// is applied with an empty value, which turns a flag such as AUTO_SELF off.
void ApplySettingsLine(const std::string& raw, int lineNumber) {
  std::size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  if (i == raw.size() || raw[i] == ';') return;
  const std::size_t eq = raw.find('=', i);
  const std::string key = UpperCase(raw.substr(i, eq == std::string::npos ? std::string::npos : eq - i));
  std::string value, typed;
  if (eq != std::string::npos) {
    std::size_t b = eq + 1, e = raw.size();
    while (b < e && (raw[b] == ' ' || raw[b] == '\t')) ++b;
    while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\t')) --e;
    // The trimmed value is kept in two forms: upper case for use, and as typed for the settings
    // that also remember the user's spelling.
    typed = raw.substr(b, e - b);
    value = UpperCase(typed);
  }
  const SettingKey* entry = FindSettingKey(key.c_str());
  if (!entry) return;
  Settings& s = gSettings;
  long n = 0;
  switch (entry->kind) {
    case kKindAttachmentTypes:
      s.attachmentTypes = Cut(value, 71, lineNumber);
      break;
    case kKindAutoCertified:
      s.autoCertified = IsFlagOn(value);
      // The flag and its bit in the default handling word change together, because new messages
      // take their handling from the word. A later line that says no clears the bit again.
      s.defaultHandling = s.autoCertified ? (s.defaultHandling | kHandlingCertified)
                                          : (s.defaultHandling & ~kHandlingCertified);
      break;
    case kKindAutoEncrypt:
      s.autoEncrypt = IsFlagOn(value);
      s.defaultHandling = s.autoEncrypt ? (s.defaultHandling | kHandlingEncrypt)
                                        : (s.defaultHandling & ~kHandlingEncrypt);
      break;
    case kKindAutoPriority:
      s.autoPriority = IsFlagOn(value);
      s.defaultHandling = s.autoPriority ? (s.defaultHandling | kHandlingPriority)
                                         : (s.defaultHandling & ~kHandlingPriority);
      break;
    case kKindAutoSelf: s.autoSelf = IsFlagOn(value); break;
    case kKindBulkCount:
      if (ReadRanged(value, 0, 32000, lineNumber, n)) s.bulkCount = static_cast<uint16_t>(n);
      break;
    case kKindBulkServer:
      s.bulkServer = Cut(value, 23, lineNumber);
      break;
    case kKindClass:
      if (ReadRanged(value, 1, 3, lineNumber, n))
        s.defaultHandling = static_cast<uint16_t>(s.defaultHandling | (n - 1));
      break;
    case kKindColor:
      // The scheme is set before the hook runs, so the hook already finds the new colours in
      // effect.
      if (ReadRanged(value, 0, 3, lineNumber, n)) {
        const uint16_t old = s.color;
        s.color = static_cast<uint16_t>(n);
        ScrSetScheme(s.color);
        if (gColorChangeHook && old != s.color) gColorChangeHook(old, s.color);
      }
      break;
    case kKindCompressRoutes: s.compressRoutes = IsFlagOn(value); break;
    case kKindData:
      s.data = Cut(value, 127, lineNumber);
      // Cut to the same length as above but without a second warning for the same line.
      s.dataTyped = typed.substr(0, 127);
      break;
    case kKindErrorLevel:
      // 0 to 10 is accepted without a warning, but 3 is the lowest level stored: 1 becomes 3,
      // while 7 stays 7.
      if (ReadRanged(value, 0, 10, lineNumber, n)) s.errorLevel = static_cast<uint16_t>(n < 3 ? 3 : n);
      break;
    case kKindIncomingAction: s.incomingAction = ReadIncomingAction(value); break;
    case kKindIncomingBeep:
      if (ReadRanged(value, 0, 2, lineNumber, n)) s.incomingBeep = static_cast<uint16_t>(n);
      break;
    case kKindMailboxPath:
      // An empty value means the directory of the settings file. Otherwise the path is cut to 71
      // characters before the backslash is added, so the stored text can be 72 long.
      s.mailboxPath = value.empty() ? SettingsDir() : WithBackslash(Cut(value, 71, lineNumber));
      s.mailboxPathTyped = typed.substr(0, 71);
      break;
    case kKindMsdosPrinter:
      s.msdosPrinter = Cut(value, 13, lineNumber);
      break;
    case kKindNotes: AppendTune(value); break;
    case kKindOs2Dispatcher:
      s.os2Dispatcher = Cut(value, 71, lineNumber);
      s.os2DispatcherTyped = typed.substr(0, 71);
      break;
    case kKindPageLength: s.pageLength = static_cast<uint32_t>(ReadNumber(value)); break;
    case kKindPopupDelay:
      if (ReadRanged(value, 0, 3600, lineNumber, n)) s.popupDelay = static_cast<uint16_t>(n);
      break;
    case kKindPostscriptHdr:
      s.postscriptHdr = Cut(value, 71, lineNumber);
      break;
    case kKindPostscriptTrl:
      s.postscriptTrl = Cut(value, 71, lineNumber);
      break;
    case kKindPrintPostscript: s.printPostscript = IsFlagOn(value); break;
    case kKindPrinterCharset: s.printerCharset = Cut(value, 13, lineNumber); break;
    case kKindTextFiles: s.textFiles = Cut(value, 13, lineNumber); break;
    case kKindProtected: s.protectedMode = IsFlagOn(value); break;
    case kKindRepeat:
      if (ReadRanged(value, 0, 32000, lineNumber, n)) s.repeat = static_cast<uint16_t>(n);
      break;
    case kKindScreenSpeed:
      if (ReadRanged(value, 0, 15, lineNumber, n)) s.screenSpeed = static_cast<uint16_t>(n);
      break;
    case kKindShareIni: s.shareIni = IsFlagOn(value); break;
    case kKindTransmit:
    case kKindUnattended: break;
    case kKindUsePublic: s.usePublic = IsFlagOn(value); break;
    case kKindUsersDir:
      s.usersDir = value.empty() ? std::string() : WithBackslash(Cut(value, 71, lineNumber));
      s.usersDirTyped = typed.substr(0, 71);
      break;
    case kKindVar1: s.var[0] = ReadNumber(value); break;
    case kKindVar2: s.var[1] = ReadNumber(value); break;
    case kKindVar3: s.var[2] = ReadNumber(value); break;
    case kKindVar4: s.var[3] = ReadNumber(value); break;
    case kKindWarnDelete: s.warnDelete = IsFlagOn(value); break;
    case kKindWholePopup: s.wholePopup = IsFlagOn(value); break;
    case kKindYours:
    case kKindTheirs:
    case kKindGroup:
    case kKindAuxTheirs:
    // The five names file keys share one path; NamesSlotOf turns the kind into the slot to fill.
    case kKindAuxGroup: ApplyNamesFile(NamesSlotOf(entry->kind), value); break;
  }
}

// Adds to whatever gSettings already holds; a caller that wants a fresh start must call
// SettingsReset first. A file that cannot be opened gives kMsgQuietFailure without a message. If
// memory runs out during the read, the lines applied before that stay in effect.
int16_t ReadSettingsFile(const char* path) {
  const int16_t fh = FileOpenQuiet(path, kOpenReadDenyWrite);
  if (fh < 0) return kMsgQuietFailure;
  int lineNumber = 1;
  const int16_t r =
      ReadTextLines(fh, kLineUsed, [&](const std::string& line) {
        // In the locale's encoding; a code page 437 byte of an old file is
        // no UTF-8 and stays as it was.
        ApplySettingsLine(plat::HostToCp437(line, plat::LocaleCharset()).text, lineNumber++);
      });
  FileCloseQuiet(fh);
  if (r == kErrNoMemory) {
    gSettingsMessage(kErrNoMemory, nullptr);
    return kMsgQuietFailure;
  }
  return 0;
}

// Copies the file to a temporary one with the setting's line replaced, then puts the copy in the
// original's place. It returns 0 without writing when SHARE_INI is on, and otherwise a failure
// code if a step goes wrong.
int16_t RewriteMailIni(SettingKind kind, const char* value) {
  if (gSettings.shareIni) return 0;
  if (gSettingsPath.empty()) return kFileErrNotFound;
  std::string temp = gSettingsPath;
  // Changing only the last character, as from MAIL.INI to MAIL.INz, keeps the copy in the same
  // directory, so the final rename does not have to move it.
  temp.back() = 'z';
  const int16_t out = FileCreate(temp.c_str(), 0);
  if (out < 0) return out;
  const int16_t in = FileOpen(gSettingsPath.c_str(), kOpenReadDenyWrite);
  if (in < 0) {
    FileClose(out);
    return in;
  }
  const char* key = SettingKeyText(kind);
  const std::string replacement =
      plat::Cp437ToHost(std::string(key ? key : "") + "=" + UpperCase(value ? value : ""), plat::LocaleCharset()).text;
  bool replaced = false;
  int16_t writeFailure = 0;
  int16_t failure = ReadTextLines(in, kRewriteLine, [&](const std::string& raw) {
    // Once a write has failed the remaining lines are read but no longer written.
    if (writeFailure) return;
    std::string line = UpperCase(raw);
    // Each line that starts with the key is replaced, so a repeated setting does not keep an old
    // value further down.
    if (key && line.compare(0, std::strlen(key), key) == 0) {
      line = replacement;
      replaced = true;
    }
    if (FileWriteLine(out, line.c_str()) != 2) writeFailure = kFileErrDiskFull;
  });
  if (failure == kErrNoMemory) gSettingsMessage(kErrNoMemory, nullptr);
  // A read failure takes precedence; the write failure is reported only when the reading itself
  // went well.
  if (!failure) failure = writeFailure;
  // The file had no line for this key, so the setting is added at the end.
  if (!failure && !replaced && FileWriteLine(out, replacement.c_str()) != 2) failure = kFileErrDiskFull;
  FileClose(in);
  FileClose(out);
  // A short write must not cost the user the settings file they had.
  if (failure) {
    FileDeleteQuiet(temp.c_str());
    return failure;
  }
  // The original is deleted only now, when the copy is complete and both files are closed. If it
  // cannot be deleted, the copy is removed and the original stays in use.
  int16_t r = FileDelete(gSettingsPath.c_str());
  if (r < 0) {
    FileDeleteQuiet(temp.c_str());
    return r;
  }
  return FileRename(temp.c_str(), gSettingsPath.c_str());
}
