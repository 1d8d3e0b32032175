// The box behind MsgBox, for boxes whose text is not in the message table.
#pragma once
#include <cstdint>

// kind: kMsgOk or kMsgYesNo plus kMsgExtraLine.  The help context is
// pushed while the box shows.  Yes/no boxes answer 1 or 2, OK boxes the
// help context.
int16_t MsgShow(uint8_t kind, const char* title, const char* text, const char* extra,
                int16_t helpContext);
