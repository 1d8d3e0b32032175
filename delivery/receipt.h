// Read receipts for certified mail: a message back to the sender when a
// certified message is first read, or deleted while still unread.
#pragma once

#include "store/record.h"

enum ReceiptKind : int { kReceiptDeletedUnread = 0, kReceiptRead = 1 };

// Sends the receipt for `message` (the whole message as read from the
// mailbox) when its handling word has the certified bit; does nothing
// otherwise.  Nothing of the receipt's delivery is shown.
void SendReceipt(const MessageRecord& message, ReceiptKind kind);
