/*
 * Converts TCardRecord to and from the 56-character card text and its bytes. CardRecordToText lays
 * out the fields in a fixed order: credit as 4 hex digits, meter serial as 8 decimal digits, a
 * 6-character invoice whose sixth place is overwritten by the check value, five tariffs of 4 hex
 * digits each, flags, alarm, a 4-character collection point and yymmddhhmm from the clock.
 * CardRecordToBytes converts the text through the code page and puts the check byte back raw.
 * CardBytesToRecord decodes the text, then restores the invoice and collection point from the raw
 * bytes.
 */
#include "app/CardRecord.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"

namespace {

TCardClock gClock = nullptr;

// Round(Value * 100) AND 0xFFFF as 4 hexadecimal digits. A product no 64-bit
// integer holds (NaN, infinities, from 2^63 on) gives "0000": the processor's
// conversion answers its "integer indefinite", whose low 16 bits are 0.
String TariffField(Double Value) {
  const double scaled = Value * 100.0;
  constexpr double kTwo63 = 9223372036854775808.0;  // exactly 2^63
  Int64 n = 0;
  if (scaled >= -kTwo63 && scaled < kTwo63) n = Round(scaled);  // false for NaN
  // Hundredths are kept modulo 65536. Examples: 12.34 gives 1234, "04D2"; 700.00 gives 70000,
  // "1170"; -0.01 gives "FFFF".
  return IntToHex(static_cast<Integer>(static_cast<UInt64>(n) & 0xFFFF), 4);
}

Integer HexField(const String& Text, Integer Index, Integer Count) {
  // Copy is 1-based; a field that is not hexadecimal reads as 0.
  return StrToIntDef(u"$" + Copy(Text, Index, Count), 0);
}

}  // namespace

TDateTime CardClock() { return gClock ? gClock() : Now(); }
void SetCardClock(TCardClock Clock) { gClock = Clock; }

String ZeroPadNumber(Integer Value, Integer Width) {
  if (Width == 0) return String();
  // Truncating mod: 12 acts as 2, and a negative width stays negative and pads nothing.
  Width %= 10;  // truncating, as the platform's mod
  String digits = IntToStr(Value);
  String result = Width > Length(digits) ? StringOfChar(u' ', Width - Length(digits)) + digits : digits;
  // The sign counts as a digit: -5 at width 3 becomes " -5", then "0-5".
  for (Char& c : result)
    if (c == u' ') c = u'0';
  return result;
}

String PadField(const String& Text, Integer Width) {
  if (Width <= 0) return String();
  String result = StringOfChar(u' ', Width);
  const size_t n = std::min(Text.size(), static_cast<size_t>(Width));
  // Copies UTF-16 units; a longer Text is cut to Width.
  for (size_t i = 0; i < n; ++i) result[i] = Text[i];
  return result;
}

Byte CardCheckValue(Word Kontor, const String& SerialDigits, const String& Invoice) {
  Byte check = static_cast<Byte>((Kontor >> 8) ^ (Kontor & 0xFF));
  // Every serial character counts, but only the first 5 invoice characters, since the sixth holds
  // the check itself. Example: Kontor 0x1234 starts the check at 0x12 XOR 0x34 = 0x26.
  for (Char c : SerialDigits) check ^= static_cast<Byte>(c & 0xFF);
  for (size_t i = 0; i < Invoice.size() && i < 5; ++i) check ^= static_cast<Byte>(Invoice[i] & 0xFF);
  return check;
}

namespace {

String SerialField(const TCardRecord& Rec) {
  // The modulo is taken on the unsigned value; the result fits an Integer.
  return ZeroPadNumber(static_cast<Integer>(Rec.SeriNo % 100000000u), 8);
}

String InvoiceField(const TCardRecord& Rec) { return PadField(AnsiToString(Rec.FaturaNo.ToAnsi()), 6); }

}  // namespace

// Builds the same serial and invoice fields as CardRecordToText, so it yields the check character
// found at position 18.
Byte CardCheckValue(const TCardRecord& Rec) { return CardCheckValue(Rec.Kontor, SerialField(Rec), InvoiceField(Rec)); }

String CardRecordToText(const TCardRecord& Rec) { return CardRecordToText(Rec, CardClock()); }

String CardRecordToText(const TCardRecord& Rec, TDateTime Clock) {
  Word year, month, day, hour, minute, sec, msec;
  DecodeDateTime(Clock, year, month, day, hour, minute, sec, msec);
  const String time = ZeroPadNumber(Integer(year) - 2000, 2) + ZeroPadNumber(month, 2) +
                      ZeroPadNumber(day, 2) + ZeroPadNumber(hour, 2) + ZeroPadNumber(minute, 2);

  const String kontor = IntToHex(Integer(Rec.Kontor), 4);
  const String serial = SerialField(Rec);
  String invoice = InvoiceField(Rec);
  // The sixth invoice place, 0-based index 5, takes the check computed from the first five
  // characters.
  invoice[5] = static_cast<Char>(CardCheckValue(Rec.Kontor, serial, invoice));

  // Tariff structure in the low 7 bits, multi-tariff in bit 7: structure 3 with multi-tariff gives
  // "83".
  const Integer flags = (Rec.TarifeYapisi & 0x7F) + (Rec.CokluTarife ? 0x80 : 0);
  return kontor + serial + invoice + TariffField(Rec.T1) + TariffField(Rec.T2) + TariffField(Rec.T3) +
         TariffField(Rec.T4) + TariffField(Rec.T0) + IntToHex(flags, 2) +
         IntToHex(Integer(Rec.DusukAlarm), 2) + PadField(AnsiToString(Rec.TahsilatYeri.ToAnsi()), 4) + time;
}

AnsiString CardRecordToBytes(const TCardRecord& Rec) { return CardRecordToBytes(Rec, CardClock()); }

AnsiString CardRecordToBytes(const TCardRecord& Rec, TDateTime Clock) {
  const String text = CardRecordToText(Rec, Clock);
  AnsiString bytes = StringToAnsi(text);
  // Index 17 is position 18; the check value (0 to 255) goes in as a byte, not through the code
  // page.
  bytes[CardCheckPosition - 1] = static_cast<AnsiChar>(text[CardCheckPosition - 1]);
  return bytes;
}

Boolean CardBytesToRecord(const AnsiString& Bytes, TCardRecord& Rec) {
  if (!CardTextToRecord(AnsiToString(Bytes), Rec)) return false;
  // 0-based offsets 12 and 42 are positions 13-18 and 43-46. The raw bytes replace the
  // text-decoded fields, so the check byte and any byte the code page would alter stay as the
  // device answered.
  Rec.FaturaNo = Bytes.substr(12, 6);
  Rec.TahsilatYeri = Bytes.substr(42, 4);
  return true;
}

Boolean CardTextToRecord(const String& Text, TCardRecord& Rec) {
  Rec = TCardRecord{};
  if (Length(Text) != CardTextLength) return false;
  Rec.Kontor = static_cast<Word>(HexField(Text, 1, 4) & 0xFFFF);
  // Decimal digits; a malformed serial gives 0.
  Rec.SeriNo = static_cast<Cardinal>(StrToIntDef(Copy(Text, 5, 8), 0));
  Rec.FaturaNo = StringToAnsi(Copy(Text, 13, 6));
  Rec.T1 = HexField(Text, 19, 4) / 100.0;
  Rec.T2 = HexField(Text, 23, 4) / 100.0;
  Rec.T3 = HexField(Text, 27, 4) / 100.0;
  Rec.T4 = HexField(Text, 31, 4) / 100.0;
  Rec.T0 = HexField(Text, 35, 4) / 100.0;
  const Integer flags = HexField(Text, 39, 2);
  Rec.CokluTarife = flags >= 128;
  Rec.TarifeYapisi = static_cast<Byte>(flags & 0x7F);
  Rec.DusukAlarm = static_cast<Byte>(HexField(Text, 41, 2) & 0xFF);
  Rec.TahsilatYeri = StringToAnsi(Copy(Text, 43, 4));

  const Integer year = 2000 + StrToIntDef(Copy(Text, 47, 2), 1);
  const Integer month = StrToIntDef(Copy(Text, 49, 2), 1);
  const Integer day = StrToIntDef(Copy(Text, 51, 2), 1);
  const Integer hour = StrToIntDef(Copy(Text, 53, 2), 0);
  const Integer minute = StrToIntDef(Copy(Text, 55, 2), 0);
  // Guards the Word casts below against negative or oversized parsed values.
  auto word = [](Integer v) { return v >= 0 && v <= 0xFFFF; };
  TDateTime ts = 0;
  // An impossible date, such as month 13, leaves YuklemeTS 0 and still returns true.
  if (word(year) && word(month) && word(day) && word(hour) && word(minute) &&
      TryEncodeDateTime(Word(year), Word(month), Word(day), Word(hour), Word(minute), 0, 0, ts))
    Rec.YuklemeTS = ts;
  return true;
}
