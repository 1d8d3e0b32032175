#include "addressing/names_print.h"

#include <new>

#include "addressing/names_tables.h"

int16_t MemoryPrintSink::OpenPart() {
  ++partsOpened;
  return 0;
}

int16_t MemoryPrintSink::WriteLine(const char* text) {
  try {
    lines.emplace_back(text);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  return 0;
}

int16_t MemoryPrintSink::EndPart() {
  ++partsEnded;
  return 0;
}

namespace {

const char* Heading(int t) {
  switch (t) {
    case kTableAutoLogin: return "Auto Login List";
    case kTableTheirs: return "Personal Address Book Contents";
    case kTableGroup: return "Personal Mailing Lists";
    case kTableAuxTheirs: return "Public Address Book Contents";
    default: return "Public Mailing Lists";
  }
}

std::string EntryLine(const NameEntry& e, int indent) {
  std::string line(static_cast<std::size_t>(indent), ' ');
  line += e.name;
  // Pads the name to 25 columns: "BOB" gets 22 spaces, and a name of 23 characters still gets two.
  if (e.name.size() < 25) line.append(25 - e.name.size(), ' ');
  line += e.second;
  return line;
}

// The lines of the part, heading first.
std::vector<std::string> PartLines(int t) {
  std::vector<std::string> out{Heading(t), ""};
  const int n = NamesCount(t);
  if (t == kTableAutoLogin) {
    if (n == 0) out.emplace_back("Auto Login list is empty");
    for (int i = 0; i < n; ++i) {
      const NameEntry* e = NamesEntryAt(t, i);
      out.push_back("     " + e->name + (e->second.empty() ? " (Auto Password OFF)" : " (Auto Password ON)"));
    }
  } else if (!IsListTable(t)) {
    if (n == 0) {
      out.emplace_back("Address book is empty");
    } else {
      out.emplace_back("     Name                      Route");
      for (int i = 0; i < n; ++i) out.push_back(EntryLine(*NamesEntryAt(t, i), 5));
    }
  } else {
    if (n == 0) {
      out.emplace_back("Mailing List is empty");
    } else {
      out.emplace_back("Group   User                      Route");
      for (int i = 0; i < n; ++i) {
        const MailList* l = NamesListAt(t, i);
        out.push_back(l->name);
        for (const NameEntry& m : l->members) out.push_back(EntryLine(m, 8));
        out.emplace_back("");
      }
    }
  }
  return out;
}

}  // namespace

int16_t PrintNamesList(int t, PrintPartSink& sink) {
  std::vector<std::string> lines;
  try {
    lines = PartLines(t);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  int16_t r = sink.OpenPart();
  if (r < 0) return r;
  for (const std::string& line : lines) {
    r = sink.WriteLine(line.c_str());
    if (r < 0) break;
  }
  const int16_t end = sink.EndPart();
  return r < 0 ? r : (end < 0 ? end : 0);
}
