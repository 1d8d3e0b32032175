/*
 * Copies the static dialog layouts into the engine's table.
 */
#include "ui/table/table.h"

void DialogTableInstall() {
  for (int number = 0; number < kDialogCount; ++number) {
    // Null for gaps like 40.
    if (DialogDef* def = DialogTableDef(number)) {
      DlgInstall(number, def, DialogTablePaletteKind(number));
    }
  }
}
