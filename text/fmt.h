// Number formatting and text templates: the small text services the engine
// uses wherever it turns data into words and numbers.
//
// - Message templates with the placeholders "^A" to "^Z", each optionally
//   followed by the case separator ("|") and a case letter ("^A|h" is
//   argument A in case 7), expanded from typed arguments or through a
//   caller's callback with truncation and an ellipsis.
// - The numbers the program shows: printed by our own code in the C formats
//   the program has always used ("%g", "%.0f", "%#.2f", ...), exponents with
//   at least three digits ("1.50e+007"), the decimal separator of the
//   locale, never through the process locale.
// - A value object's number in its ValueSlot of markup nodes, with an
//   exponent form above a million and an infinity symbol; typed numbers with
//   pi; numbers with multiples of pi/12 written as fractions of pi.
// - The conversion of the text runs of a tree between text encodings.
//
// Rules: no expansion writes past its capacity; non-finite numbers are
// written as fixed texts ("inf", "-inf", "nan"), never converted to
// integers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/objlist.h"

struct MarkupNode;
struct Sketch;
struct SketchObject;

// Template arguments.

enum : int32_t {
  kArgText = 0,          // value.text
  kArgTextToo = 1,       // the same
  kArgGroupItem = 2,     // value.number = string group, extra = item
  kArgTypeName = 3,      // value.number = class code, extra = plural flag; the placeholder's case
  kArgTypeAndLabel = 4,  // value.object, extra = label level; the placeholder's case
  kArgLabel = 5,         // value.object, extra = label level
};

struct TemplateArg {
  int32_t kind;
  union {
    const char* text;
    int32_t number;
    SketchObject* object;
  } value;
  int32_t extra;
};

// Copies the template into destination (capacity bytes, NUL included) with
// each placeholder replaced by its argument ("<?>" for a letter without
// one). A replacement goes in only when it leaves room for the whole rest
// of the template; literal text is cut at the capacity.
void Fmt_ExpandTemplate(const char* templateText, char* destination, const TemplateArg* args,
                        int32_t count, int32_t capacity);

// The callback of Fmt_ExpandWithCallback: with n 0 (out null) answers the
// length of the placeholder's replacement; with n > 0 writes exactly its
// first n characters at out.
using FmtCallback = int32_t (*)(uint8_t letter, int32_t caseIndex, void* context, int32_t n,
                                char* out);
// Expands the first length characters of text. With no capacity or no
// destination it only measures and answers the full length; otherwise it
// writes at most capacity characters (no NUL) and answers how many. A
// replacement that does not fit is replaced by the ellipsis (cut off), or
// cut with the ellipsis at the end (cut on).
int32_t Fmt_ExpandWithCallback(const char* text, int32_t length, int32_t cut, int32_t capacity,
                               char* destination, FmtCallback callback, void* context);

// Drops the blanks that empty placeholders leave behind: a run of blanks
// becomes one, and none stays at the start or the end of the text.
void Fmt_SqueezeBlanks(char* text);

// Appends up to n characters of text (all for 0) behind the NUL of a buffer
// of capacity bytes, always terminated; answers the number appended.
int32_t Fmt_AppendBounded(char* buffer, int32_t capacity, const char* text, int32_t n);
// 1 and the index of the character's first occurrence in the string-group
// item, else 0.
int32_t Fmt_FindCharInItem(char character, int32_t group, int32_t item, int32_t* index);

// The case separator (first character of string group 3 item 48, "|").
char Fmt_CaseSeparator();

// Numbers.
//
// One C format: conversion 'f', 'e' or 'g'; precision -1 for the default;
// alternate for '#'; plus for '+'.
struct FmtSpec {
  char conversion;
  int32_t precision;
  int32_t alternate;
  int32_t plus;
};
// Writes the value as printf would with that format (exponents of three
// digits, "." as the separator), cut to capacity - 1 and terminated;
// answers the full length.
int32_t Fmt_PrintNumber(char* buffer, int32_t capacity, double value, FmtSpec spec);
// The format of a precision: -1 "%g", 0 "%.0f", 1..9 "%#.Nf".
FmtSpec Fmt_PrecisionFormat(int32_t precision);

// 1 and the value when the text is a finite number or a small expression
// of numbers, pi, e, brackets and + - * / ^; else 0.
int32_t Fmt_ParseTypedNumber(const char* text, double* value);
// The value as plain text: a multiple of pi/12 as a fraction of pi ("π/2",
// "Pi/2" without the symbol flag), else up to 3 (4, 5 for small values)
// decimals without trailing zeros, one decimal always kept. Too long for the
// capacity, the g form with the same digits; in e form it stays as printed
// ("2.00e+006").
void Fmt_FormatNumberPi(char* buffer, int32_t capacity, double value, int32_t piSymbol);

// Value slots: three consecutive words k, k+1, k+2 of an object list of
// the current sketch: the number node (a text run), the alternatives node
// (times ten to an exponent, or infinity; null until needed) and the
// exponent node (a text run in alternative 1).
//
// How signs, zero and unit coefficients are written.
enum : int32_t {
  kValuePlain = 0,
  kValueAddedTerm = 1,         // zero empty, explicit "+"
  kValueCoefficient = 2,       // 1 and -1 as "" and "-"
  kValueAddedCoefficient = 3,  // 1 and -1 as "+" and "-", explicit "+"
};
// Selectors of the alternatives node.
enum : int32_t {
  kValueNoAlternative = 0,
  kValueTimesTen = 1,
  kValueInfinity = 2,
};

// A new empty text run under the parent, stored in the word; 0 out of
// memory.
int32_t Fmt_NewValueNode(ObjList slots, uint32_t word, MarkupNode* parent, MarkupNode** node);
void Fmt_SetValueText(ObjList slots, uint32_t word, double value, int32_t precision,
                      int32_t context);
// Shows a ready text (such as "undefined"), the alternatives hidden.
void Fmt_SetValueTextRaw(ObjList slots, uint32_t word, const char* text);
// A standalone row showing one value (context 0) formatted in the sketch;
// null out of memory.
MarkupNode* Fmt_BuildValueTree(Sketch* sketch, double value, int32_t precision);
// Builds the alternatives of a slot around its number node; 1 on success.
int32_t Fmt_BuildValueAlternatives(ObjList slots, uint32_t word);

// Converts the text of every text run of the tree (alternatives' trees
// included) between two text-encoding codes; 1 when any text changed.
int32_t Fmt_ConvertTreeCharset(MarkupNode* tree, int32_t source, int32_t target);

// Forgets the loaded case separator (test isolation).
void Fmt_ResetForTests();
