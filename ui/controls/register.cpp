// Registration of the standard control types.
#include <initializer_list>

#include "ui/controls/controls.h"
#include "ui/controls/internal.h"

namespace controls_detail {

DialogItem* CurrentItem(uint16_t id, uint8_t type) {
  DialogItem* item = DlgFindItem(id);
  return item && item->type == type ? item : nullptr;
}

}  // namespace controls_detail

int16_t ControlsRegister() {
  using namespace controls_detail;
  // Each registration grows the table as far as its row; the last one to
  // fail decides the answer.
  int16_t result = 0;
  for (int16_t r : {RegisterList(), RegisterField(), RegisterToggles(), RegisterButton(), RegisterStatic()}) {
    if (r < 0) result = r;
  }
  return result;
}
