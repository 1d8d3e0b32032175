/*
 * Decides whether a message summary passes a set of search criteria, and turns typed dates into
 * the packed form those criteria hold. MatchCriteria applies its tests in turn and gives up at the
 * first that fails; a criterion left at its default filters nothing. ParseDate packs year, month
 * and day from the top byte down, so packed dates compare as plain numbers.
 */
#include "store/criteria.h"

#include <cstring>

#include "store/bytes.h"

const SearchCriteria kDefaultCriteria = {0, 0, 0, 0, kNoDate, kNoDate, {}, {}};
SearchCriteria gSearchCriteria = kDefaultCriteria;

namespace {
constexpr std::uint16_t kClassBits = 0x0003;
constexpr std::uint16_t kViaCopyBits = kHandlingViaCc | kHandlingViaBcc;
}  // namespace

bool CriteriaSearched(const SearchCriteria& c) {
  // Class bits alone do not count, because MatchCriteria looks at them only when classChosen is 1.
  return c.newOnly != 0 || c.classChosen != 0 || c.flagBits != 0 || (c.optionBits & ~kClassBits) != 0 ||
         c.dateBegin != kNoDate || c.dateEnd != kNoDate || c.name[0] != 0 || c.subject[0] != 0;
}

std::int16_t MatchCriteria(const IndexSummary& s, const SearchCriteria& c) {
  std::uint16_t handling = s.handling;
  if (c.classChosen == 1 && (handling & kClassBits) != (c.optionBits & kClassBits)) return 0;
  // Either via-copy bit stands for both, so criteria asking for both accept a message that has
  // just one.
  if (handling & kViaCopyBits) handling |= kViaCopyBits;
  std::uint16_t wanted = c.optionBits & static_cast<std::uint16_t>(~kClassBits);
  if ((handling & wanted) != wanted) return 0;
  if ((s.flags & c.flagBits) != c.flagBits) return 0;
  if (c.newOnly != 0 && s.isNew == 0) return 0;
  // ParseDate leaves the low byte zero; clearing it here lets a message dated on the end day
  // itself pass.
  std::uint32_t date = s.date & 0xFFFFFF00u;
  if (c.dateEnd != kNoDate && date > c.dateEnd) return 0;
  if (c.dateBegin != kNoDate && date < c.dateBegin) return 0;
  std::size_t nameLen = store_bytes::BoundedLength(c.name, kNameFieldSize - 1);
  if (nameLen != 0) {
    std::size_t fromLen = store_bytes::BoundedLength(s.fromName, kNameFieldSize - 1);
    if (fromLen != nameLen || std::memcmp(c.name, s.fromName, nameLen) != 0) return 0;
  }
  std::size_t subjectLen = store_bytes::BoundedLength(c.subject, kSubjectFieldSize - 1);
  if (subjectLen != 0) {
    char upper[kSubjectFieldSize];
    store_bytes::CopyText(upper, s.subject, kSubjectFieldSize);
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    char wantedText[kSubjectFieldSize];
    // The criteria text is compared as it stands, so it must already be in capitals to match.
    store_bytes::CopyText(wantedText, c.subject, kSubjectFieldSize);
    if (!std::strstr(upper, wantedText)) return 0;
  }
  return 1;
}

namespace {
constexpr unsigned kTwoDigitPivot = 80;
constexpr unsigned kMaxYear = 255;  // years since 1900 in the packed date's top byte
}  // namespace

std::uint32_t ParseDate(const char* text) {
  if (!text || text[0] == 0) return kNoDate;
  constexpr unsigned kCap = 100000;  // far beyond any valid part; keeps the sum bounded
  unsigned parts[3];
  const char* p = text;
  for (unsigned& part : parts) {
    if (*p == 0) return kBadDate;
    part = 0;
    for (; (*p >= '0' && *p <= '9') || *p == ' '; ++p)
      if (*p != ' ' && part < kCap) part = part * 10 + static_cast<unsigned>(*p - '0');
    if (*p != 0) ++p;
  }
  unsigned month = parts[0], day = parts[1], year = parts[2];
  // Two digits are what the list shows, so they must reach this century's
  // mail: 80-99 are 1980-1999, 00-79 are 2000-2079.  Four digits are taken
  // as written, as far as the one-byte year goes.
  if (year < kTwoDigitPivot) {
    year += 100;
  } else if (year > 99) {
    year = year >= 1900 ? year - 1900 : kMaxYear + 1;
  }
  // "3/5/99" keeps year 99 and packs to 0x63030500; "3/5/2004" gives year 104. A year from 100 to
  // 1899 was set to 256 above and fails here.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year > kMaxYear) return kBadDate;
  return (year << 24) | (month << 16) | (day << 8);
}
