// Type names and object descriptions. Every object class has a type name
// in eleven grammatical case forms, singular and plural (string group 0
// item 2(c - 1) and 2(c - 1) + 1, the forms separated by the case
// separator "|"):
//
// | form | letter | meaning                                  | point, singular  |
// |------|--------|------------------------------------------|------------------|
// | 0    | a      | capitalised nominative                   | Σημείο           |
// | 1    | b      | nominative                               | σημείο           |
// | 2    | c      | genitive                                 | σημείου          |
// | 3    | d      | accusative                               | σημείο           |
// | 4    | e      | indefinite nominative                    | ένα σημείο       |
// | 5    | f      | indefinite genitive                      | ενός σημείου     |
// | 6    | g      | capitalised definite nominative          | Το σημείο        |
// | 7    | h      | definite genitive                        | του σημείου      |
// | 8    | i      | definite nominative                      | το σημείο        |
// | 9    | j      | definite accusative                      | το σημείο        |
// | 10   | k      | preposition with definite accusative     | στο σημείο       |
//
// Descriptions are string group 11 sentences with "^" placeholders naming
// the object (^A, ^a), its parents (^B.., ^b..), lists of parents (^I, ^i,
// ^W, ^w), counts (^X, ^x, ^:, ^;), the common class of the parents (^Y),
// a calculation's expression and variable (^Z, ^z), stored numbers with
// their units (^0..^9) and why the object does not exist (^#, string group
// 12).
//
// Rules: texts are cut to their buffers, never overrun; a placeholder that
// names a parent the object lacks expands to nothing; labels are asked for
// at level 1.
#pragma once

#include <cstdint>

struct SketchObject;

enum : int32_t {
  kTypeFormCount = 11,
  kDescLabelLevel = 1,
};

// Where one case form lies in a type-name string.
struct CaseFormSpan {
  int32_t offset;
  int32_t length;
};

// Indexes the first six forms of every type name (engine start); 1.
int32_t Desc_InitTypeNameForms();
// 1 when the text has at least `form` separators and *span the form;
// otherwise 0 and *span the first form.
int32_t Desc_SplitCaseForm(const char* text, int32_t form, CaseFormSpan* span);
// The type name of the class (1..74) in the case form, cut to capacity - 1
// and terminated; the empty text for another class.
void Desc_GetTypeName(int32_t objectClass, int32_t plural, int32_t form, char* buffer,
                      int32_t capacity);

// The object a placeholder speaks of, and the number option of stored
// numbers (1: pi as its symbol).
struct DescContext {
  SketchObject* object;
  int32_t numberOption;
};
// One placeholder's expansion for context (a DescContext): the full
// length; the first capacity characters written when buffer is given. The
// callback of Fmt_ExpandWithCallback.
int32_t Desc_ResolvePlaceholder(uint8_t letter, int32_t caseForm, void* context, int32_t capacity,
                                char* buffer);
// The description item for the object: string group 11 (markup form 0) or
// 13 (markup form 1).
int32_t Desc_ChooseTemplate(SketchObject* object, int32_t markupForm);
// The item expanded for the object, as a Mem_Alloc string (without the
// reserve), or null.
char* Desc_ExpandObjectText(SketchObject* object, int32_t numberOption, int32_t group,
                            int32_t item);
char* Desc_GetObjectDescription(SketchObject* object, int32_t numberOption);

// Empties the type-name cache and the form index (test isolation).
void Desc_ResetForTests();
