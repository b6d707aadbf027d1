// The Greek of the texts that Qt's own dialogs show (the file, colour,
// print and page dialogs, message boxes and button boxes, the edit fields'
// menus, a document window's own menu): Debian ships no Greek translation
// of Qt, so the program carries its own. Each row is one of Qt's source texts in the translation
// context Qt asks it under, with its Greek; texts are UTF-8. Texts that Qt parses back (key
// sequences) and names that stay as they are (paper sizes such as A4) have no row.
#pragma once

struct QtTextRow {
  const char* context;  // Qt's translation context (a class name)
  const char* source;   // Qt's English text, exactly as Qt asks for it
  const char* greek;
};

// The Greek of one of Qt's texts, or null when the table has none.
const char* Res_FindQtText(const char* context, const char* source);

// The whole table (tests).
const QtTextRow* Res_QtTexts(int* count);
