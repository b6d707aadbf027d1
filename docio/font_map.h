// The document font map: while a sketch body is written or read, the markup
// of its captions names fonts by their index among the body's font
// references (records 1201), not by the program's font numbers, which
// depend on the machine. The document files install the map for the time
// of one body (docio/files/doc_styles.h); outside a body, or while nothing is
// installed, both directions give the number unchanged.
#pragma once

#include <cstdint>

struct FontMapOps {
  int32_t (*toDocument)(int32_t fontNumber);  // the index of a font number
  int32_t (*fromDocument)(int32_t index);     // the font number of an index
};

// Installs the map of the body being written or read (null: none). The
// record must outlive its use.
void FontMap_Install(const FontMapOps* ops);
// The document font index of a program font number: the number itself when
// no map is installed or the font is not in it.
int32_t FontMap_ToDocument(int32_t fontNumber);
// The program font number of a document font index: the index itself when
// no map is installed or the index is negative or beyond the map.
int32_t FontMap_FromDocument(int32_t index);
