// Which messages the mailbox list shows: one set of search criteria for
// the client, the rule that matches a summary against them, and the date
// entry of the criteria.
#pragma once
#include <cstdint>

#include "store/record.h"

struct SearchCriteria {
  std::uint16_t newOnly;       // non-zero: only messages not yet read
  std::uint16_t classChosen;   // 1: the class must equal the class bits below
  std::uint16_t optionBits;    // class in bits 0-1; 0x10, 0x20, 0xC0 must be set
  std::uint16_t flagBits;      // summary flags that must be set
  std::uint32_t dateBegin;     // packed date, kNoDate for none
  std::uint32_t dateEnd;
  char name[kNameFieldSize];
  char subject[kSubjectFieldSize];
};

extern const SearchCriteria kDefaultCriteria;
extern SearchCriteria gSearchCriteria;  // starts as the defaults

// True when the criteria filter anything (the title then says searched).
bool CriteriaSearched(const SearchCriteria& criteria);
// 1 when the message passes, else 0.
std::int16_t MatchCriteria(const IndexSummary& summary, const SearchCriteria& criteria);
// Month, day, year with any one separator: a packed date, kNoDate for an
// empty text, kBadDate for one that is not a date.
std::uint32_t ParseDate(const char* text);
