/*
 * Tests the ini-file classes against exact file bytes. TIniFile writes each change straight to
 * disk and leaves every other line as it was, reads the file again when it has changed, and keeps
 * the encoding a byte order mark gives it. TMemIniFile parses once into memory and writes only on
 * UpdateFile. TRegistryIniFile keeps sections as registry keys under the folder that
 * CL_REGISTRY_DIR names. Each test gets a fresh folder under a Turkish system locale, and a string
 * list shared with the Section helper.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ReadAll(const std::string& Path) {
  // Binary mode returns "\r\n" and raw bytes untranslated, so tests can compare line endings and
  // code-page bytes exactly.
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteAll(const std::string& Path, const std::string& Text) {
  // Truncating replaces the whole file. Callers that build Text with an explicit length can write
  // embedded NUL bytes.
  std::ofstream f(Path, std::ios::binary | std::ios::trunc);
  f << Text;
}

bool Exists(const std::string& Path) { return std::ifstream(Path).good(); }

std::vector<String> ListOf(TStrings* L) {
  // Copies the list in order so that whole sections compare as one vector.
  std::vector<String> out;
  for (Integer i = 0; i < L->Count(); ++i) out.push_back(L->Strings(i));
  return out;
}

// A Turkish system with its own folder; FormatSettings restored afterwards.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Turkish locale sets the ANSI code page used for files without a mark and the date format
    // used by WriteDateTime.
    SetSystemLocale(TSystemLocale::Turkish);
    Dir = testing_support::MakeTempDir("ini");
    Path = Dir + "/settings.ini";
    // Section and the read-list tests fill this one list; TearDown frees it.
    List = New<TStringList>();
  }
  void TearDown() override {
    Free(List);
    // Setting the locale again restores the FormatSettings a test changed, such as the decimal
    // separator.
    SetSystemLocale(TSystemLocale::Turkish);
  }
  String FileName() const { return UTF8ToUTF16(Path); }
  std::vector<String> Section(TCustomIniFile* Ini, const String& Name) {
    // Keys are listed with their spelling from the file, as the tests below expect.
    Ini->ReadSection(Name, List);
    return ListOf(List);
  }

  std::string Dir, Path;
  TStringList* List = nullptr;
};

}  // namespace

TEST_F(IniFileTest, TheSettingsFileIsCreatedByTheFirstWrite) {
  TIniFile* ini = New<TIniFile>(FileName());
  // Reads of a missing file return the defaults, and erasing or deleting from it is a no-op.
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"COM", 1), 1);
  EXPECT_EQ(ini->ReadString(u"TALVIK", u"FaturaNo", u"AB1234"), u"AB1234");
  EXPECT_FALSE(ini->SectionExists(u"TALVIK"));
  ini->EraseSection(u"TALVIK");
  ini->DeleteKey(u"TALVIK", u"COM");
  EXPECT_FALSE(Exists(Path));  // reading and erasing make no file

  // Float writes use the current separator, so this makes T1 come out as "23.14".
  FormatSettings().DecimalSeparator = u'.';  // as the program sets it
  ini->WriteInteger(u"TALVIK", u"COM", 1);
  ini->WriteInteger(u"TALVIK", u"Kontor", 100);
  ini->WriteInteger(u"TALVIK", u"SeriNo", 0);
  ini->WriteString(u"TALVIK", u"FaturaNo", u"AB1234");
  ini->WriteFloat(u"TALVIK", u"T1", 23.14);
  ini->WriteFloat(u"TALVIK", u"T2", 32.17);
  ini->WriteFloat(u"TALVIK", u"T3", 12.97);
  ini->WriteFloat(u"TALVIK", u"T4", 23.14);
  ini->WriteFloat(u"TALVIK", u"T0", 24.68);
  // True is written as "1".
  ini->WriteBool(u"TALVIK", u"CokluTarifeAktif", true);
  ini->WriteInteger(u"TALVIK", u"TarifeYapisi", 1);
  ini->WriteInteger(u"TALVIK", u"DusukAlarm", 10);
  ini->WriteString(u"TALVIK", u"TahsilatYeri", u"ABCD");
  Free(ini);
  // A new file has no byte order mark. Its keys keep the order of the writes and every line ends
  // in "\r\n".
  EXPECT_EQ(ReadAll(Path),
            "[TALVIK]\r\nCOM=1\r\nKontor=100\r\nSeriNo=0\r\nFaturaNo=AB1234\r\nT1=23.14\r\nT2=32.17\r\nT3=12.97\r\n"
            "T4=23.14\r\nT0=24.68\r\nCokluTarifeAktif=1\r\nTarifeYapisi=1\r\nDusukAlarm=10\r\nTahsilatYeri=ABCD\r\n");

  ini = New<TIniFile>(FileName());
  // Section and key names match without regard to case.
  EXPECT_DOUBLE_EQ(ini->ReadFloat(u"talvik", u"t1", 0), 23.14);
  FormatSettings().DecimalSeparator = u',';
  // With "," as separator the stored text fails to convert, so ReadFloat returns its default
  // instead of throwing.
  EXPECT_DOUBLE_EQ(ini->ReadFloat(u"TALVIK", u"T1", 1.5), 1.5);  // "23.14" is no float with ","
  Free(ini);
}

TEST_F(IniFileTest, ValuesAreReadAsTheProfileFunctionsReadThem) {
  WriteAll(Path,
           "[talvik]\n"
           "  com = 260  \n"
           "Kontor=70000\n"
           "Hex1=$1F\n"
           "Hex2=0x1f\n"
           "CokluTarifeAktif=yes\n"
           "Off=0\n"
           "Quoted=\" spaced \"\n"
           "Single='x'\n"
           "Mixed=\"x'\n"
           "Eq=a=b\n"
           "Empty=\n"
           "Dup=first\n"
           "DUP=second\n");
  TIniFile* ini = New<TIniFile>(FileName());
  struct Case {
    const char16_t* Key;
    const char16_t* Expected;
  } strings[] = {
      {u"COM", u"260"},       {u"Quoted", u" spaced "}, {u"Single", u"x"}, {u"Mixed", u"\"x'"},
      {u"Eq", u"a=b"},        {u"Empty", u""},          {u"dup", u"first"}, {u"Missing", u"(default)"},
  };
  // Traces: "  com = 260  " trims to key "com" and value "260". Matching outer quotes are
  // stripped, but mismatched ones in Mixed stay. Eq splits at its first "=". Of Dup and DUP, the
  // first line wins.
  for (const Case& c : strings) EXPECT_EQ(ini->ReadString(u"TALVIK", c.Key, u"(default)"), c.Expected) << UTF16ToUTF8(c.Key);
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"COM", 1), 260);
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"Kontor", 100), 70000);
  // Both the "$" and "0x" hexadecimal prefixes read as 31.
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"Hex1", 0), 31);
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"Hex2", 0), 31);
  // "yes" is not read as a Boolean, so both calls give back their default.
  EXPECT_TRUE(ini->ReadBool(u"TALVIK", u"CokluTarifeAktif", true));
  EXPECT_FALSE(ini->ReadBool(u"TALVIK", u"CokluTarifeAktif", false));
  EXPECT_FALSE(ini->ReadBool(u"TALVIK", u"Off", true));
  EXPECT_TRUE(ini->ValueExists(u"Talvik", u"EMPTY"));
  EXPECT_FALSE(ini->ValueExists(u"Talvik", u"Nope"));
  // The duplicate key is listed once, under its first spelling.
  EXPECT_EQ(Section(ini, u"TALVIK"), std::vector<String>({u"com", u"Kontor", u"Hex1", u"Hex2", u"CokluTarifeAktif",
                                                          u"Off", u"Quoted", u"Single", u"Mixed", u"Eq", u"Empty",
                                                          u"Dup"}));
  ini->ReadSectionValues(u"TALVIK", List);
  EXPECT_EQ(List->Strings(0), u"com=260");
  // Values come back unquoted, with their inner spaces kept.
  EXPECT_EQ(List->Strings(6), u"Quoted= spaced ");
  Free(ini);
}

TEST_F(IniFileTest, WritesKeepEveryOtherLine) {
  // The file mixes "\r\n" and "\n" endings and has comments, text outside sections, a line without
  // "=" and no final line end.
  const std::string original =
      "; settings of the loader\r\n"
      "orphan before any section\r\n"
      "[Other]\r\n"
      "Key=1\r\n"
      "\r\n"
      "[TALVIK]\n"
      "; the port\n"
      "COM=1\n"
      "a line without equals\n"
      "\n"
      "[Last]\r\n"
      "X=\x01\x02\xff\r\n"
      "Tail=no newline";
  WriteAll(Path, original);
  TIniFile* ini = New<TIniFile>(FileName());
  // Only the value changes. The key keeps its spelling from the file, and the rewritten line gets
  // "\r\n" although its neighbours end in "\n".
  ini->WriteInteger(u"talvik", u"com", 3);       // replaced in place, spelling kept
  // The new key goes after the section's last non-blank line, before the blank line that separates
  // it from the next section.
  ini->WriteString(u"TALVIK", u"New", u"v");      // after the section's last line
  // The missing line end is added first, so Tail and More stay on separate lines.
  ini->WriteString(u"Last", u"More", u"m");       // after a last line without a line end
  // A file without a mark is written in the ANSI code page, so the "ö" becomes the single byte
  // 0xF6.
  ini->WriteString(u"Fresh", u"K", u"Kontör");    // a new section at the end, in code page 1254
  EXPECT_EQ(ReadAll(Path),
            "; settings of the loader\r\n"
            "orphan before any section\r\n"
            "[Other]\r\n"
            "Key=1\r\n"
            "\r\n"
            "[TALVIK]\n"
            "; the port\n"
            "COM=3\r\n"
            "a line without equals\n"
            "New=v\r\n"
            "\n"
            "[Last]\r\n"
            "X=\x01\x02\xff\r\n"
            "Tail=no newline\r\n"
            "More=m\r\n"
            "[Fresh]\r\n"
            "K=Kont\xf6r\r\n");
  EXPECT_EQ(ini->ReadString(u"Fresh", u"K", u""), u"Kontör");
  // After trimming, the padded names find the existing Fresh section and its K key instead of
  // adding new ones.
  ini->WriteString(u" fresh ", u" k ", u"again");  // names are trimmed as the file reads them
  EXPECT_EQ(ini->ReadString(u"Fresh", u"K", u""), u"again");
  EXPECT_EQ(Section(ini, u"TALVIK"), std::vector<String>({u"COM", u"New"}));  // comments and foreign lines are no keys
  ini->ReadSections(List);
  EXPECT_EQ(ListOf(List), std::vector<String>({u"Other", u"TALVIK", u"Last", u"Fresh"}));

  ini->DeleteKey(u"TALVIK", u"New");
  // Erasing removes the header and all of its lines, Tail included. The blank line above it
  // belongs to TALVIK and stays.
  ini->EraseSection(u"last");
  EXPECT_EQ(ReadAll(Path),
            "; settings of the loader\r\n"
            "orphan before any section\r\n"
            "[Other]\r\n"
            "Key=1\r\n"
            "\r\n"
            "[TALVIK]\n"
            "; the port\n"
            "COM=3\r\n"
            "a line without equals\n"
            "\n"
            "[Fresh]\r\n"
            "K=again\r\n");
  Free(ini);
}

TEST_F(IniFileTest, HostileLinesAndNames) {
  // The value is one mebibyte long, to check that reading does not cut long lines.
  std::string longValue(1 << 20, 'v');
  std::string text = "[S]\n";
  text += "Long=" + longValue + "\n";
  // The explicit length 12 keeps the NUL inside the key name.
  text += std::string("Bin\0ary=\x80\x81\x8d", 12) + "\n";
  text += "[unclosed\n";
  text += "=no name\n";
  text += "   \t\n";
  // The line is 100000 opening brackets, which must parse without being taken as a section.
  text += std::string(100000, '[') + "\n";
  WriteAll(Path, text);
  TIniFile* ini = New<TIniFile>(FileName());
  EXPECT_EQ(ini->ReadString(u"S", u"Long", u"").size(), longValue.size());
  // A line that begins with "=" is read under the empty key.
  EXPECT_EQ(ini->ReadString(u"S", u"", u"x"), u"no name");
  // "[unclosed" has no closing bracket, so it starts no section and the default comes back.
  EXPECT_EQ(ini->ReadString(u"unclosed", u"x", u"d"), u"d");

  struct Bad {
    const char16_t* Section;
    const char16_t* Key;
    const char16_t* Value;
  } bad[] = {
      {u"S", u"a=b", u"v"},   {u"S", u"line\nbreak", u"v"}, {u"S", u"k", u"two\r\nlines"},
      {u"a]b", u"k", u"v"},   {u"new\nsection", u"k", u"v"}, {u"S", u" [looks like a section", u"v"},
      {u"S", u";comment", u"v"},
  };
  // Each name or value would change the file's structure. A key with "=" or a line break, a
  // section with "]" or a line break, a value spanning two lines, and a key that starts with "["
  // or ";" after trimming are each refused with an exception.
  for (const Bad& b : bad) EXPECT_THROW(ini->WriteString(b.Section, b.Key, b.Value), EIniFileException);
  // The refused writes leave the file byte for byte as it was.
  EXPECT_EQ(ReadAll(Path), text);  // nothing was written

  ini->WriteString(u"S", u"After", u"ok");
  std::string now = ReadAll(Path);
  // Rewriting the file for a valid write keeps bytes that no code page decodes.
  EXPECT_NE(now.find(std::string("Bin\0ary=\x80\x81\x8d", 12)), std::string::npos);  // foreign bytes kept
  Free(ini);

  // A name that is a folder cannot be read, and is not written over.
  TIniFile* folder = New<TIniFile>(UTF8ToUTF16(Dir));
  // A folder reads as empty, so the default is returned. Writing to it throws instead of replacing
  // it.
  EXPECT_EQ(folder->ReadString(u"S", u"K", u"d"), u"d");
  EXPECT_THROW(folder->WriteString(u"S", u"K", u"V"), EIniFileException);
  Free(folder);
  // TMemIniFile already throws while it is being constructed when the path is a folder.
  EXPECT_THROW(New<TMemIniFile>(UTF8ToUTF16(Dir)), EIniFileException);

  // Missing folders are not created, so this write fails.
  TIniFile* nowhere = New<TIniFile>(UTF8ToUTF16(Dir + "/missing/dir/x.ini"));
  try {
    nowhere->WriteString(u"S", u"K", u"V");
    FAIL();
  } catch (const EIniFileException& E) {
    // Only the fixed start of the message is checked; the rest names the path.
    EXPECT_EQ(E.Message().substr(0, 19), u"Unable to write to ");
  }
  Free(nowhere);
}

// One TIniFile keeps the file as parsed while its bytes stay the same; a
// change made by another program between two calls is seen by the next one.
TEST_F(IniFileTest, AnOpenFileSeesEveryChangeMadeBetweenCalls) {
  WriteAll(Path, "[TALVIK]\r\nCOM=1\r\n");
  TIniFile* ini = New<TIniFile>(FileName());
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"COM", 0), 1);
  // The new content has the same length as the old, so a changed value is noticed even when the
  // size stays the same.
  WriteAll(Path, "[TALVIK]\r\nCOM=2\r\n");  // same length
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"COM", 0), 2);
  ini->WriteInteger(u"TALVIK", u"Kontor", 100);
  // The appended line has to survive the next write made through the same object.
  WriteAll(Path, ReadAll(Path) + "DusukAlarm=10\r\n");
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"DusukAlarm", 0), 10);
  ini->WriteInteger(u"TALVIK", u"COM", 3);
  EXPECT_EQ(ReadAll(Path), "[TALVIK]\r\nCOM=3\r\nKontor=100\r\nDusukAlarm=10\r\n");
  std::remove(Path.c_str());
  // Once the file is deleted, reads return defaults and the section is empty.
  EXPECT_EQ(ini->ReadInteger(u"TALVIK", u"COM", 7), 7);
  EXPECT_EQ(Section(ini, u"TALVIK"), std::vector<String>{});
  Free(ini);
}

TEST_F(IniFileTest, AFileWithAByteOrderMarkKeepsItsEncoding) {
  // A UTF-8 mark makes the file read as UTF-8, and new values are written in UTF-8.
  WriteAll(Path, "\xEF\xBB\xBF[S]\r\nName=Kontör\r\n");
  TIniFile* ini = New<TIniFile>(FileName());
  EXPECT_EQ(ini->ReadString(u"S", u"Name", u""), u"Kontör");
  ini->WriteString(u"S", u"Other", u"ğ");
  EXPECT_EQ(ReadAll(Path), "\xEF\xBB\xBF[S]\r\nName=Kontör\r\nOther=ğ\r\n");
  Free(ini);

  // A UTF-16LE mark. "ğ" is U+011F, stored as the bytes 1F 01.
  const char utf16[] = "\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x1F\x01\r\0\n\0";  // "[S]", "K=ğ"
  WriteAll(Path, std::string(utf16, sizeof utf16 - 1));
  ini = New<TIniFile>(FileName());
  EXPECT_EQ(ini->ReadString(u"S", u"K", u""), u"ğ");
  // "ı" is U+0131, so only the value's code unit changes, to 31 01. The mark and the other lines
  // stay.
  ini->WriteString(u"S", u"K", u"ı");
  const char expected[] = "\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x31\x01\r\0\n\0";
  EXPECT_EQ(ReadAll(Path), std::string(expected, sizeof expected - 1));
  Free(ini);

  // A damaged UTF-16 file ending in half a code unit: what is written after
  // it stays aligned and reads back.
  for (const char* bom : {"\xFF\xFE", "\xFE\xFF"}) {
    // The 2 mark bytes plus 11 content bytes make 13, an odd length. After the write the size is
    // even, so the new text starts on a code-unit boundary.
    WriteAll(Path, std::string(bom, 2) + std::string("\0\0VIK]\r\n2C", 11));
    ini = New<TIniFile>(FileName());
    ini->WriteString(u"Fuzz", u"Key", u"Value");
    EXPECT_EQ(ini->ReadString(u"Fuzz", u"Key", u""), u"Value");
    EXPECT_EQ(ReadAll(Path).size() % 2, 0u);
    Free(ini);
  }
}

TEST_F(IniFileTest, MemIniFileWritesTheStorageLayout) {
  TMemIniFile* ini = New<TMemIniFile>(FileName());
  ini->WriteInteger(u"Main", u"Version", 1);
  ini->WriteString(u"Obj: TSample", u"", u"");
  ini->WriteInteger(u"Obj: TSample", u"Count", 3);
  // Quotes and backslashes are stored as given, without escaping.
  ini->WriteString(u"Obj: TSample", u"Title", u"\"a\\\\b\"");
  ini->WriteString(u"Obj/Item: TSampleItem", u"", u"");
  EXPECT_FALSE(Exists(Path));  // nothing is written before UpdateFile
  ini->UpdateFile();
  Free(ini);
  // UpdateFile writes a UTF-8 mark and a blank line after each section, and writes an empty key
  // with an empty value as "=".
  EXPECT_EQ(ReadAll(Path),
            "\xEF\xBB\xBF[Main]\r\nVersion=1\r\n\r\n[Obj: TSample]\r\n=\r\nCount=3\r\nTitle=\"a\\\\b\"\r\n\r\n"
            "[Obj/Item: TSampleItem]\r\n=\r\n\r\n");

  ini = New<TMemIniFile>(FileName());
  EXPECT_EQ(ini->ReadString(u"obj: tsample", u"title", u""), u"\"a\\\\b\"");  // quotes stay
  // A section whose only entry is "=" still counts as existing.
  EXPECT_TRUE(ini->SectionExists(u"Obj/Item: TSampleItem"));                 // through its "=" entry
  EXPECT_EQ(Section(ini, u"Obj: TSample"), std::vector<String>({u"", u"Count", u"Title"}));
  Free(ini);
}

TEST_F(IniFileTest, MemIniFileParsesAsThePlatformDoes) {
  WriteAll(Path,
           "Before=dropped\n"
           "; comment\n"
           "  [Colors]  \n"
           "  Red = 1 \n"
           "plain line\n"
           ";note=not a key\n"
           "[colors]\n"
           "Blue=2\n"
           "[Text]\n"
           "Word=Kont\xf6r\n");  // not UTF-8: read as ANSI
  TMemIniFile* ini = New<TMemIniFile>(FileName());
  ini->ReadSections(List);
  // Lines before the first header are dropped. A header's padding is trimmed, and "[colors]"
  // merges into the first spelling, "Colors".
  EXPECT_EQ(ListOf(List), std::vector<String>({u"Colors", u"Text"}));
  EXPECT_EQ(ini->ReadString(u"COLORS", u"red", u""), u"1");
  EXPECT_EQ(ini->ReadString(u"Colors", u"Blue", u""), u"2");
  EXPECT_EQ(ini->ReadString(u"Colors", u"Before", u"none"), u"none");
  // The byte 0xF6 is not valid UTF-8, so the line is decoded in the ANSI code page, which gives
  // "ö".
  EXPECT_EQ(ini->ReadString(u"Text", u"Word", u""), u"Kontör");
  EXPECT_EQ(Section(ini, u"Colors"), std::vector<String>({u"Red", u"Blue"}));
  ini->ReadSectionValues(u"Colors", List);
  // A line without "=" stays in the section's values but is no key. The ";" comment appears in
  // neither list.
  EXPECT_EQ(ListOf(List), std::vector<String>({u"Red=1", u"plain line", u"Blue=2"}));
  ini->SetCaseSensitive(true);
  // When case-sensitive, "COLORS" no longer finds "Colors".
  EXPECT_EQ(ini->ReadString(u"COLORS", u"Red", u"none"), u"none");
  ini->SetCaseSensitive(false);

  ini->DeleteKey(u"colors", u"RED");
  ini->EraseSection(u"TEXT");
  TStringList* lines = New<TStringList>();
  ini->GetStrings(lines);
  // GetStrings gives back the kept lines and a blank line after each section; the comment was
  // dropped at load.
  EXPECT_EQ(ListOf(lines), std::vector<String>({u"[Colors]", u"plain line", u"Blue=2", u""}));
  lines->Clear();
  lines->Add(u"[New]");
  lines->Add(u"A=1");
  // SetStrings replaces all content, so the old sections are gone.
  ini->SetStrings(lines);
  EXPECT_FALSE(ini->SectionExists(u"Colors"));
  EXPECT_EQ(ini->ReadInteger(u"New", u"A", 0), 1);
  Free(lines);

  // UTF-8 without a mark is read as UTF-8; Rename with Reload reads another file.
  WriteAll(Dir + "/u.ini", "[S]\nK=Kontör\n");
  // Passing true to Rename reloads from the new path, and UTF-8 without a mark is recognized.
  ini->Rename(UTF8ToUTF16(Dir + "/u.ini"), true);
  EXPECT_EQ(ini->ReadString(u"S", u"K", u""), u"Kontör");
  EXPECT_THROW(ini->WriteString(u"S", u"a=b", u""), EIniFileException);
  Free(ini);

  TMemIniFile* nowhere = New<TMemIniFile>(UTF8ToUTF16(Dir + "/missing/x.ini"));
  nowhere->WriteString(u"S", u"K", u"V");
  // The write succeeded in memory; the failure only shows when UpdateFile writes to the missing
  // folder.
  EXPECT_THROW(nowhere->UpdateFile(), EIniFileException);
  Free(nowhere);
}

TEST_F(IniFileTest, BinaryStreamsAndDatesAsText) {
  TMemIniFile* ini = New<TMemIniFile>(FileName());
  TMemoryStream* data = New<TMemoryStream>();
  const uint8_t bytes[] = {0x00, 0xAB, 0x10, 0xFF};
  data->WriteBuffer(bytes, sizeof bytes);
  data->SetPosition(1);
  // Only the three bytes after position 1 are written, as uppercase hexadecimal, and the stream's
  // position is left at 1.
  ini->WriteBinaryStream(u"B", u"Data", data);  // from the position to the end
  EXPECT_EQ(data->Position(), 1);
  EXPECT_EQ(ini->ReadString(u"B", u"Data", u""), u"AB10FF");

  data->Clear();
  // The read returns the byte count and leaves the stream at position 0, ready to read from the
  // start.
  EXPECT_EQ(ini->ReadBinaryStream(u"B", u"Data", data), 3);
  EXPECT_EQ(data->Position(), 0);
  EXPECT_EQ(data->Size(), 3);
  uint8_t back[3] = {};
  data->ReadBuffer(back, 3);
  EXPECT_EQ(back[0], 0xAB);
  EXPECT_EQ(back[2], 0xFF);

  ini->WriteString(u"B", u"Bad", u"01zz02");
  data->Clear();
  // "01" decodes and "zz" stops the read, so one byte is stored.
  EXPECT_EQ(ini->ReadBinaryStream(u"B", u"Bad", data), 1);  // up to the first pair that is not hexadecimal
  EXPECT_EQ(ini->ReadBinaryStream(u"B", u"Missing", data), 0);
  Free(data);

  const TDateTime when = EncodeDate(2011, 12, 13) + EncodeTime(14, 5, 6, 0);
  ini->WriteDateTime(u"D", u"When", when);
  // The Turkish date format gives day.month.year with a 24-hour time.
  EXPECT_EQ(ini->ReadString(u"D", u"When", u""), u"13.12.2011 14:05:06");
  EXPECT_DOUBLE_EQ(ini->ReadDateTime(u"D", u"When", 0), when);
  ini->WriteDate(u"D", u"Day", when);
  EXPECT_DOUBLE_EQ(ini->ReadDate(u"D", u"Day", 0), EncodeDate(2011, 12, 13));
  ini->WriteString(u"D", u"Junk", u"31.02.2020");
  // 31 February is no date, so the default 7 is returned.
  EXPECT_DOUBLE_EQ(ini->ReadDate(u"D", u"Junk", 7), 7);
  Free(ini);
}

TEST_F(IniFileTest, RegistryIniFileMapsSectionsToKeys) {
  // The registry is stored in a folder inside the test's own folder.
  setenv("CL_REGISTRY_DIR", (Dir + "/registry").c_str(), 1);
  TRegistryIniFile* ini = New<TRegistryIniFile>(u"Software\\Loader");
  ini->WriteString(u"Main.Bar0", u"Caption", u"Kontör");
  ini->WriteInteger(u"Main.Bar0", u"Row", 3);
  ini->WriteBool(u"Main.Bar0", u"Visible", true);
  ini->WriteFloat(u"Main.Bar0", u"Ratio", 0.25);
  // The backslash makes ItemLink0 a subkey of Main.Bar0, not a section of its own.
  ini->WriteString(u"Main.Bar0\\ItemLink0", u"ItemName", u"Open");
  EXPECT_EQ(ini->ReadString(u"main.bar0", u"caption", u""), u"Kontör");
  EXPECT_EQ(ini->ReadInteger(u"Main.Bar0", u"Row", 0), 3);
  EXPECT_TRUE(ini->ReadBool(u"Main.Bar0", u"Visible", false));
  EXPECT_DOUBLE_EQ(ini->ReadFloat(u"Main.Bar0", u"Ratio", 0), 0.25);
  EXPECT_EQ(ini->ReadInteger(u"Missing", u"Row", 9), 9);

  // The stored types: Booleans as strings, numbers as numbers, and a number
  // written over a string value stays a string.
  TRegistry* reg = ini->Registry();
  EXPECT_EQ(reg->CurrentPath(), u"Software\\Loader");
  ASSERT_TRUE(reg->OpenKey(u"Main.Bar0", false));
  EXPECT_EQ(reg->GetDataType(u"Visible"), rdString);
  EXPECT_EQ(reg->GetDataType(u"Row"), rdInteger);
  // Floats are stored as binary data, Booleans as strings and integers as integers.
  EXPECT_EQ(reg->GetDataType(u"Ratio"), rdBinary);
  reg->WriteString(u"Count", u"1");
  ini->WriteInteger(u"Main.Bar0", u"Count", 12);
  // A leading backslash makes the path start from the root, not from the currently open key.
  ASSERT_TRUE(reg->OpenKey(u"\\Software\\Loader\\Main.Bar0", false));
  // Count already held a string, so the integer write keeps the string type and stores "12".
  EXPECT_EQ(reg->ReadString(u"Count"), u"12");
  EXPECT_EQ(ini->ReadInteger(u"Main.Bar0", u"Count", 0), 12);

  ini->ReadSections(List);
  // Only top-level keys are listed as sections; the ItemLink0 subkey is not.
  EXPECT_EQ(ListOf(List), std::vector<String>({u"Main.Bar0"}));
  EXPECT_EQ(Section(ini, u"Main.Bar0"), std::vector<String>({u"Caption", u"Row", u"Visible", u"Ratio", u"Count"}));
  EXPECT_TRUE(ini->ValueExists(u"Main.Bar0\\ItemLink0", u"ItemName"));
  ini->DeleteKey(u"Main.Bar0", u"Row");
  EXPECT_FALSE(ini->ValueExists(u"Main.Bar0", u"Row"));
  ini->EraseSection(u"Main.Bar0");
  ini->ReadSections(List);
  // Erasing the section removes its key, so no sections remain.
  EXPECT_EQ(List->Count(), 0);
  Free(ini);
  unsetenv("CL_REGISTRY_DIR");
}
