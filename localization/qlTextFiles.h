// Text translation files: the state shared by the localization component's
// file operations (qlTextFiles.cpp) and the language dispatcher.
//
// A text translation file is INI text, written as UTF-8 with a byte-order
// mark. A mark decides the encoding where there is one; text without a mark
// is read as UTF-8 when it is valid UTF-8, otherwise in the system code page
// (older 8-bit files). Section
// OPTIONS holds the delimiter text and the UTF-8 flag, the language-names
// section the names, and one section per list kind one key per line (owner
// class name, ".", path) whose value is the languages' values, each followed
// by the delimiter text.
#pragma once

#include "platform/classes/Classes.h"

class TqlMemIniFile;
class TStream;

// A parsed file that the single-list loaders read instead of their stream
// while one operation loads all lists (so the file is parsed once); none
// otherwise. Main thread only.
extern TqlMemIniFile* SharedIniFile;

// The default delimiter text, and the text that marks a missing key.
extern const char16_t* const qlDefaultFileDelimiter;

// The translation file held in the stream, read from its start into a new
// INI file (the caller's). A file that is not a translation file (empty, not
// text, no translation section, UTF-8 mixed with 8-bit text, bytes that do
// not decode after a UTF-8 mark) or is cut short (its last line ends inside
// a value) is refused with ELanguageError naming Source (a file stream's
// own name when Source is empty), before anything reads it: what was read
// from it is never written back garbled. AllowEmpty lets an empty stream
// through (a file about to be written).
TqlMemIniFile* ReadTranslationFile(TStream* AStream, const String& Source, Boolean AllowEmpty = false);
