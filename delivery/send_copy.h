// One copy of a message: into a recipient's dispatcher queue, or into
// the sender's own mailbox.  Internal to sending.
#pragma once
#include <cstdint>

#include "delivery/send.h"

// The queue entry of record.toName: opened, written and closed.  A copy
// that cannot be written whole is abandoned, never queued.  Logs the
// outcome; 0 only when the dispatcher answered 0 to the close.
std::int16_t DeliverToQueue(MessageRecord& record);

// Kept copies and drafts go into the From user's mailbox, read; a copy
// addressed to the current mailbox goes into that mailbox, new.
enum class SelfCopy { kOwn, kAddressed };
std::int16_t DeliverToSelfAs(MessageRecord& record, const SendEnvironment& env, SelfCopy kind);
