/*
 * Sets up and frees a message record, derives its short summary, and converts that summary to and
 * from 72 fixed bytes. EncodeSummary and DecodeSummary share one set of byte offsets, so a field
 * that moves in one must move in the other.
 */
#include "store/record.h"

#include <cstring>

#include "store/bytes.h"

using namespace store_bytes;

void MessageRecordInit(MessageRecord& record) {
  std::memset(&record, 0, sizeof record);
  // Class 1 in the low two bits is 2nd class; no option bit is set.
  record.handling = 1;
}

void MessageRecordRelease(MessageRecord& record) {
  MemHandle* blocks[] = {&record.body,   &record.routeText, &record.senderText,
                         &record.toText, &record.ccText,    &record.bccText,
                         &record.attachments, &record.trailText};
  for (MemHandle* h : blocks) {
    MemFree(*h);
    *h = 0;
  }
}

void EncodeSummary(const IndexSummary& summary, std::uint8_t out[kSummarySize]) {
  // Bytes 1, 68, 69 and 71 belong to no field and keep the zero from this clearing.
  std::memset(out, 0, kSummarySize);
  out[0] = summary.valid;
  TextToField(summary.fromName, kNameFieldSize, out + 2);
  TextToField(summary.subject, kSubjectFieldSize, out + 26);
  Put32(out + 56, summary.time);
  Put32(out + 60, summary.date);
  Put16(out + 64, summary.isNew);
  Put16(out + 66, summary.handling);
  out[70] = summary.flags;
}

void DecodeSummary(const std::uint8_t in[kSummarySize], IndexSummary& summary) {
  summary.valid = in[0];
  FieldToText(in + 2, kNameFieldSize, summary.fromName);
  FieldToText(in + 26, kSubjectFieldSize, summary.subject);
  summary.time = Get32(in + 56);
  summary.date = Get32(in + 60);
  summary.isNew = Get16(in + 64);
  summary.handling = Get16(in + 66);
  summary.flags = in[70];
}

void SummaryFromRecord(const MessageRecord& record, IndexSummary& summary) {
  // valid stays 0 after this, so a caller that wants the entry marked valid has to set it.
  std::memset(&summary, 0, sizeof summary);
  CopyText(summary.fromName, record.fromName, kNameFieldSize);
  CopyText(summary.subject, record.subject, kSubjectFieldSize);
  summary.time = record.time;
  summary.date = record.date;
  summary.isNew = 1;
  summary.handling = record.handling;
  std::uint8_t flags = 0;
  if (record.attachmentCount != 0) flags |= kSummaryHasEnclosures;
  if (record.draftFlags & kDraftFlag) flags |= kSummaryDraft;
  if (record.keepCopy != 0) flags |= kSummaryKeepCopy;
  summary.flags = flags;
}
