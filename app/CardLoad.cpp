#include "app/CardLoad.h"

#include "app/CardReader.h"
#include "app/LoadLog.h"
#include "app/ReaderPort.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"

Byte LoadCard(TReaderPort* Port, Byte PortNumber, TCardRecord& Rec, TLoadLog& Log) {
  Finally closePort([&] {
    if (Port->Connected()) Port->Close();
  });
  if (!ResetReader(PortNumber)) return 6;
  if (!ReaderPresent()) return 1;
  if (CardPresent() != 1) return 2;
  TCardSerial serial;
  if (!ReadCardSerial(serial)) return 7;
  // Refused before the log or the card is touched: the operator changes
  // the invoice number or the credit.
  CheckCardWritable(Rec);
  Log.Reserve();
  Finally release([&] {
    if (Log.Reserved()) Log.Release();
  });
  TCardRecord rec = Rec;
  // Journaled before the card is written, so that a crash from here on
  // leaves the load named (as uncertain until the card is known to hold it).
  Log.Intend(rec, serial);
  Finally unsure([&] {
    if (Log.Intending()) Log.Abandon();
  });
  Boolean written;
  try {
    written = WriteCard(rec);
  } catch (Exception& E) {
    // Raised before the write command went out: the card was not written.
    if (!CardWriteSent()) {
      Log.Drop();
      throw;
    }
    // Whether the card holds the load is not known: the operator is told.
    const String text = Log.Abandon();
    if (!text.empty()) E.SetMessage(E.Message() + u"\n\n" + text);
    throw;
  }
  if (!written) {
    Log.Drop();
    return 5;
  }
  Port->Close();
  Rec = rec;
  Log.Append(Rec, serial);
  return 4;
}
