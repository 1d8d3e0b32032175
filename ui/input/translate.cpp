// Key translation: the keypad table, the scan folding table and the
// modifier bits.
#include "ui/input/input.h"

namespace {

// scan * 256 + character; a key matching one of these is the extended key
// of its scan code whatever its character.  Zero-terminated.
constexpr std::uint16_t kKeypadPairs[] = {
    0x4737, 0x47E0, 0x4838, 0x48E0, 0x4939, 0x49E0, 0x4A2D, 0x4B34,
    0x4BE0, 0x4D36, 0x4DE0, 0x4E2B, 0x4F31, 0x4FE0, 0x5032, 0x50E0,
    0x5133, 0x51E0, 0x5230, 0x52E0, 0x532E, 0x53E0, 0};

// (scan, replacement) for keys that arrive with character 0.
// Zero-terminated.
constexpr std::uint8_t kScanFolding[][2] = {
    {0x03, 0x03},
    // Alt-Q W E R T Y U I O P
    {0x10, 'Q'}, {0x11, 'W'}, {0x12, 'E'}, {0x13, 'R'}, {0x14, 'T'},
    {0x15, 'Y'}, {0x16, 'U'}, {0x17, 'I'}, {0x18, 'O'}, {0x19, 'P'},
    // Alt-A S D F G H J K L
    {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'}, {0x21, 'F'}, {0x22, 'G'},
    {0x23, 'H'}, {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'},
    // Alt-Z X C V B N M
    {0x2C, 'Z'}, {0x2D, 'X'}, {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'},
    {0x31, 'N'}, {0x32, 'M'},
    // Shift-F1 ... F10
    {0x54, 0x3B}, {0x55, 0x3C}, {0x56, 0x3D}, {0x57, 0x3E}, {0x58, 0x3F},
    {0x59, 0x40}, {0x5A, 0x41}, {0x5B, 0x42}, {0x5C, 0x43}, {0x5D, 0x44},
    // Ctrl-F1 ... F10
    {0x5E, 0x3B}, {0x5F, 0x3C}, {0x60, 0x3D}, {0x61, 0x3E}, {0x62, 0x3F},
    {0x63, 0x40}, {0x64, 0x41}, {0x65, 0x42}, {0x66, 0x43}, {0x67, 0x44},
    // Alt-F1 ... F10
    {0x68, 0x3B}, {0x69, 0x3C}, {0x6A, 0x3D}, {0x6B, 0x3E}, {0x6C, 0x3F},
    {0x6D, 0x40}, {0x6E, 0x41}, {0x6F, 0x42}, {0x70, 0x43}, {0x71, 0x44},
    // Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home
    {0x73, 0x4B}, {0x74, 0x4D}, {0x75, 0x4F}, {0x76, 0x51}, {0x77, 0x47},
    // Alt-1 ... Alt-9, Alt-0, Alt-minus, Alt-equals
    {0x78, '1'}, {0x79, '2'}, {0x7A, '3'}, {0x7B, '4'}, {0x7C, '5'},
    {0x7D, '6'}, {0x7E, '7'}, {0x7F, '8'}, {0x80, '9'}, {0x81, '0'},
    {0x82, '-'}, {0x83, '='},
    // Ctrl-PgUp
    {0x84, 0x49},
    {0, 0}};

}  // namespace

bool KeyIsKeypadPair(std::uint8_t ch, std::uint8_t scan) {
  const std::uint16_t key = static_cast<std::uint16_t>(scan << 8 | ch);
  for (const std::uint16_t* p = kKeypadPairs; *p; ++p)
    if (*p == key) return true;
  return false;
}

std::uint8_t KeyFoldScan(std::uint8_t scan) {
  for (const auto* p = kScanFolding; (*p)[0]; ++p)
    if ((*p)[0] == scan) return (*p)[1];
  return scan;
}

KeyCode KeyTranslate(std::uint8_t ch, std::uint8_t scan,
                     std::uint16_t shiftState) {
  KeyCode code;
  if (KeyIsKeypadPair(ch, scan)) code = kKeyExtended + scan;
  else if (ch != 0) code = ch;
  else code = kKeyExtended + KeyFoldScan(scan);
  return static_cast<KeyCode>(code | (shiftState & (kKeyShift | kKeyCtrl | kKeyAlt)));
}

// Counts for tests that the tables stay whole.
namespace input_tables {
int KeypadPairCount() {
  int n = 0;
  while (kKeypadPairs[n]) ++n;
  return n;
}
int ScanFoldingCount() {
  int n = 0;
  while (kScanFolding[n][0]) ++n;
  return n;
}
}  // namespace input_tables
