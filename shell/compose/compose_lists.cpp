// F7-Lists on the recipient fields and on the Attachments field.
#include <string>

#include "shell/compose/compose.h"
#include "shell/core/compose_state.h"
#include "shell/names/names_to_list.h"
#include "ui/controls/controls.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"

namespace {

ToListField ListFieldOf(uint16_t field) {
  switch (field) {
    case message_form::kCc: return ToListField::kCc;
    case message_form::kBcc: return ToListField::kBcc;
    default: return ToListField::kTo;
  }
}

}  // namespace

// Hands the field's text, without its outer blanks, to CreateToList under the list kind that
// matches the field. Result 1 replaces the whole field with the text the call left behind; a route
// error keeps the user's text and sends the focus back, with the cursor at the reported position.
void ComposeListRecipients(UiEvent* ev, uint16_t field) {
  std::string text = ComposeFieldText(field);
  int errorPosition = 0;
  const int16_t r = CreateToList(ListFieldOf(field), text, &errorPosition);
  if (r == 1) {
    FieldSetText(field, text.c_str());
  } else if (r == kMsgRouteError) {
    *ev = UiEvent{EvFocusRequest, static_cast<int16_t>(field), 0};
    FieldSetCursor(field, errorPosition);
  }
}
