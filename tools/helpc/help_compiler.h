// The help compiler: reads the help source (one or more text files of
// topics) and writes ORVELVIO.HLP.
//
// Source format, line by line:
//   # ...                       a comment
//   @topic NAME N N ... : Title  starts a topic; NAME is a symbolic name
//                               (a letter first, then letters, digits,
//                               '-', '_', '.') and may be left out when a
//                               number follows; every number N is a topic
//                               number the topic serves; the title is
//                               optional (the name by default, at most 23
//                               characters).
//   anything else               a line of the topic's text
// In text, [link text](target) is a link; target is a topic's name or
// one of its numbers.  A backslash makes the next character plain text
// (\[ \] \\ \# \@).  The arrows and a few frame characters may be typed
// as themselves in UTF-8; everything else must be ASCII.  Blank lines at
// the end of a topic are dropped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace helpc {

struct SourceFile {
  std::string name;  // shown in messages
  std::string text;
};

struct Result {
  std::vector<uint8_t> bytes;       // the help file, when errors is empty
  std::vector<std::string> errors;  // "file:line: message"
  int topics = 0;
  int numbers = 0;
};

// Width of the viewer's text area: longer lines are refused.
Result Compile(const std::vector<SourceFile>& files, int width);

}  // namespace helpc
