// Moving bound fields (platform/bound_field.h) into their controls and back,
// with validation, over a small set of control operations that the dialog
// windows give (dialogs/trv_dialog_qt.h) and tests fake.
//
// A field's exchange: a missing control or id 0 is valid and does nothing;
// saving from a disabled control reads nothing (and leaves its flags);
// otherwise the value moves by the field's type and the field's shown and
// enabled flags are applied to the control. Invalid numbers are reported
// where the user sees them (a message box for integers out of range, the
// program's alert box for reals), the control gets the focus and the field
// is invalid, so the page or dialog stays.
#pragma once

#include <cstdint>

#include "platform/bound_field.h"

// Control kinds as the exchange tells them apart.
enum DlgCtlKind : int32_t {
  kCtlNone = 0,  // no control of that id
  kCtlPushButton = 1,
  kCtlDefPushButton = 2,
  kCtlOwnerDraw = 3,
  kCtlCheckBox = 4,
  kCtlRadio = 5,
  kCtlStatic = 6,
  kCtlEdit = 7,
  kCtlNumericEdit = 8,  // the numeric entry control
  kCtlSlider = 9,
  kCtlListBox = 10,
  kCtlComboBox = 11,
  kCtlOther = 12,
  kDlgCtlKindCount = 13,
};

// One exchange run: its direction and the control that failed it.
struct DlgExchange {
  int32_t save;
  int32_t failed;
  uint16_t failedId;
  int32_t failedIsEdit;  // the failing edit gets its text selected
};
void DlgExchange_Fail(DlgExchange* dx, uint16_t id, int32_t edit);

// The controls of one window. Texts are 1253 bytes.
struct DlgControlSet {
  void* window;
  int32_t (*kind)(void* window, uint16_t id);
  int32_t (*isEnabled)(void* window, uint16_t id);
  void (*enable)(void* window, uint16_t id, int32_t on);
  void (*show)(void* window, uint16_t id, int32_t on);
  int32_t (*getCheck)(void* window, uint16_t id);  // 0, 1 or 2 (indeterminate)
  void (*setCheck)(void* window, uint16_t id, int32_t check);
  int32_t (*getSelection)(void* window, uint16_t id);  // -1 for none
  void (*setSelection)(void* window, uint16_t id, int32_t index);
  // Copies at most capacity - 1 bytes and terminates; answers the length.
  int32_t (*getText)(void* window, uint16_t id, char* buffer, int32_t capacity);
  void (*setText)(void* window, uint16_t id, const char* text);
  void (*setRange)(void* window, uint16_t id, int32_t low, int32_t high);
  int32_t (*getPos)(void* window, uint16_t id);
  void (*setPos)(void* window, uint16_t id, int32_t position);
  void (*focus)(void* window, uint16_t id, int32_t selectAll);
  // The numeric entry control's value; get validates and may fail dx.
  void (*setNumber)(void* window, uint16_t id, double value);
  int32_t (*getNumber)(void* window, uint16_t id, double* value, DlgExchange* dx);
  // The framework's message box, without a caption.
  void (*messageBox)(void* window, const char* text);
};

// Message strings of the exchange.
enum : uint32_t {
  kStrIntegerRange = 1360,      // "type a value between %d and %d"
  kStrValueRequired = 36906,    // caption: a value is required
  kStrEnterExpression = 36907,  // a numeric entry holds no valid expression
  kStrTypeNumber = 36908,       // a number field holds no valid number
};

// Answers 1 when the field was valid. load: value to control, else control
// to value.
int32_t Dlg_ExchangeBoundField(const DlgControlSet* set, uint16_t id, BoundField* field,
                               int32_t load, int32_t emptyRealIsError, DlgExchange* dx);
// For a radio group, whether any of its buttons is enabled; else whether the
// control is.
int32_t Dlg_IsFieldControlEnabled(const DlgControlSet* set, uint16_t id, const BoundField* field);

// The control of a page's field, 0 when the field has none on the page.
using FieldToControlFn = uint16_t (*)(int32_t pageType, int32_t field);
// Every field of a page that has a control, in order, all of them even
// after a failure (empty reals are errors); answers 1 when all were valid.
// Records the page type as the last exchanged one.
int32_t Dlg_ExchangePageFields(const DlgControlSet* set, BoundField* fields, int32_t count,
                               FieldToControlFn fieldToControl, int32_t pageType, DlgExchange* dx);
// The page type of the page that exchanged its fields last (-1 before any).
int32_t Dlg_LastExchangedPageType();
void Dlg_ResetLastExchangedPageType();
