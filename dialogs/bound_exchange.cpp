/*
 * Moves the values of BoundField records into a window's controls and back, reaching the controls
 * only through the function table of a DlgControlSet. A page run turns each field index into a
 * control id and hands the pair to the single-field exchange, which chooses the transfer by field
 * type and then applies the field's flags. Checks happen on saving: a helper that rejects an entry
 * answers 0, and the control's id is left in the DlgExchange. The last exchanged page type is the
 * one thing remembered between calls.
 */
#include "dialogs/bound_exchange.h"

#include <cstring>
#include <string>

#include "engine/base/mem.h"
#include "platform/host.h"
#include "platform/resource.h"
#include "text/fmt.h"

namespace {

int32_t g_lastPageType = -1;

// A real's text may fill 40 bytes, as its buffers add one for the terminator; the integer's 64
// include it, leaving 63.
constexpr int32_t kRealTextLimit = 40;
constexpr int32_t kIntegerTextLimit = 64;

std::string LoadString(uint32_t id) {
  char buffer[256];
  Res_LoadString(id, buffer, sizeof buffer);
  return buffer;
}

// "%d" placeholders filled in order.
std::string FormatRange(const std::string& pattern, int32_t low, int32_t high) {
  std::string out;
  const int32_t values[2] = {low, high};
  int used = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // "%d to %d" with 1 and 10 gives "1 to 10"; a third "%d" or any other percent sign is copied
    // as it stands.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && used < 2) {
      out += std::to_string(values[used++]);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// An unsigned decimal number: digits only, at least one. Values past the
// 32-bit range are held at its top (they are out of any field's range).
bool ParseUnsigned(const char* text, int64_t* out) {
  if (*text == 0) return false;
  int64_t v = 0;
  for (const char* c = text; *c; ++c) {
    // A sign or a space fails too, so "-5" is not a number here.
    if (*c < '0' || *c > '9') return false;
    v = v * 10 + (*c - '0');
    // Holding the value after each digit keeps the next multiplication by ten inside 64 bits,
    // however long the text is.
    if (v > 0xFFFFFFFFll) v = 0xFFFFFFFFll;
  }
  *out = v;
  return true;
}

// Shown without a sign, the only form ParseUnsigned reads back: -1 would appear as 4294967295.
void SetUnsignedText(const DlgControlSet* s, uint16_t id, int32_t value) {
  s->setText(s->window, id, std::to_string(static_cast<uint32_t>(value)).c_str());
}

void SetRealText(const DlgControlSet* s, uint16_t id, double value) {
  char text[kRealTextLimit + 1];
  Fmt_FormatNumberPi(text, sizeof text, value, 1);
  s->setText(s->window, id, text);
}

int32_t ExchangeInteger(const DlgControlSet* s, uint16_t id, BoundField* f, int32_t load,
                        int32_t kind) {
  if (kind == kCtlSlider) {
    if (load) {
      // For integers p2 is the minimum and p1 the maximum. The range goes first, so the position
      // is set against this field's limits.
      s->setRange(s->window, id, f->p2, f->p1);
      s->setPos(s->window, id, f->value.i);
    } else {
      f->value.i = s->getPos(s->window, id);
    }
    return 1;
  }
  if (load) {
    SetUnsignedText(s, id, f->value.i);
    return 1;
  }
  char text[kIntegerTextLimit];
  const int32_t length = s->getText(s->window, id, text, sizeof text);
  if (length == 0) return 1;  // an empty field keeps its value
  int64_t number = 0;
  const bool parsed = ParseUnsigned(text, &number);
  // Compared in 64 bits, so a typed 4294967295 counts as too large instead of turning negative.
  const bool outside = parsed && (number < f->p2 || number > f->p1);
  int32_t valid = 1;
  if (!parsed || outside) {
    s->messageBox(s->window, FormatRange(LoadString(kStrIntegerRange), f->p2, f->p1).c_str());
    // With limits 1 and 100, a typed 250 leaves 100 in the control and, further down, in the
    // field. The save still fails, so the user sees the corrected number before going on.
    if (parsed) SetUnsignedText(s, id, number < f->p2 ? f->p2 : f->p1);
    s->focus(s->window, id, 1);
    valid = 0;
  }
  if (parsed) {
    int64_t v = number;
    if (v > f->p1) v = f->p1;
    if (v < f->p2) v = f->p2;  // the minimum wins over a smaller maximum
    f->value.i = static_cast<int32_t>(v);
  } else {
    // Text that is no number is replaced by the value the field already had.
    SetUnsignedText(s, id, f->value.i);
  }
  return valid;
}

int32_t ExchangeReal(const DlgControlSet* s, uint16_t id, BoundField* f, int32_t load, int32_t kind,
                     int32_t emptyIsError, DlgExchange* dx) {
  if (kind == kCtlNumericEdit) {
    if (load) {
      s->setNumber(s->window, id, f->value.d);
      return 1;
    }
    // Read into a local, so a rejected entry leaves the field unchanged.
    double v = f->value.d;
    if (!s->getNumber(s->window, id, &v, dx)) return 0;
    f->value.d = v;
    return 1;
  }
  if (load) {
    SetRealText(s, id, f->value.d);
    return 1;
  }
  char text[kRealTextLimit + 1];
  const int32_t length = s->getText(s->window, id, text, sizeof text);
  double v = 0;
  if (length > 0 && Fmt_ParseTypedNumber(text, &v)) {
    f->value.d = v;
    return 1;
  }
  // An allowed empty text keeps the field's value. Page runs never allow it, as they pass 1 for
  // emptyIsError.
  if (length == 0 && !emptyIsError) return 1;
  SetRealText(s, id, f->value.d);
  s->focus(s->window, id, 1);
  const std::string caption = LoadString(kStrValueRequired);
  const std::string message = LoadString(kStrTypeNumber);
  Host_ShowAlert(caption.c_str(), message.c_str(), 0, 0, 1, 1);
  // The alert may have taken the focus, so it is set a second time.
  s->focus(s->window, id, 1);
  return 0;
}

// The field owns its string: it must be null or come from the allocator that Mem_Free serves,
// because a changed text frees it.
int32_t ExchangeHeapString(const DlgControlSet* s, uint16_t id, BoundField* f, int32_t load) {
  auto* current = static_cast<char*>(f->value.p);
  if (load) {
    s->setText(s->window, id, current ? current : "");
    return 1;
  }
  // The control's whole text: measured first, then read.
  std::string text(256, '\0');
  for (;;) {
    const int32_t n = s->getText(s->window, id, text.data(), static_cast<int32_t>(text.size()));
    // A nearly full buffer may hold a cut text, so one spare byte is required: of 256 bytes a
    // length of 254 is accepted, while 255 doubles the buffer and reads again.
    if (n + 1 < static_cast<int32_t>(text.size())) {
      text.resize(static_cast<size_t>(n));
      break;
    }
    text.resize(text.size() * 2);
  }
  if (text == (current ? current : "")) return 1;
  auto* copy = static_cast<char*>(Mem_Alloc(text.size() + 1, 0));
  // Allocated before the old string is freed, so a failed allocation leaves the field as it was.
  if (copy == nullptr) return 0;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  Mem_Free(current);
  f->value.p = copy;
  return 1;
}

void ApplyFlags(const DlgControlSet* s, uint16_t id, const BoundField* f, int32_t load) {
  const int32_t shown = (f->flags & kFieldShown) != 0;
  const int32_t enabled = (f->flags & kFieldEnabled) != 0;
  if (f->type != kFieldRadioGroup) {
    s->show(s->window, id, shown);
    s->enable(s->window, id, enabled);
    return;
  }
  // A radio group uses consecutive ids and p1 is its last index: id 100 with p1 of 2 covers 100 to
  // 102. Ids without a control are skipped.
  for (int32_t i = 0; i <= f->p1; ++i) {
    const uint16_t button = static_cast<uint16_t>(id + i);
    if (s->kind(s->window, button) == kCtlNone) continue;
    s->show(s->window, button, shown);
    // The checked button of a load stays usable, so the choice shows.
    s->enable(s->window, button, enabled || (load && i == f->value.i));
  }
}

}  // namespace

// A later failure overwrites an earlier one, so after a page run the record names the last invalid
// control.
void DlgExchange_Fail(DlgExchange* dx, uint16_t id, int32_t edit) {
  if (dx == nullptr) return;
  dx->failed = 1;
  dx->failedId = id;
  dx->failedIsEdit = edit;
}

int32_t Dlg_IsFieldControlEnabled(const DlgControlSet* s, uint16_t id, const BoundField* f) {
  if (f->type != kFieldRadioGroup) return s->isEnabled(s->window, id) ? 1 : 0;
  for (int32_t i = 0; i <= f->p1; ++i) {
    const uint16_t button = static_cast<uint16_t>(id + i);
    if (s->kind(s->window, button) != kCtlNone && s->isEnabled(s->window, button)) return 1;
  }
  return 0;
}

int32_t Dlg_ExchangeBoundField(const DlgControlSet* s, uint16_t id, BoundField* f, int32_t load,
                               int32_t emptyRealIsError, DlgExchange* dx) {
  if (id == 0) return 1;
  const int32_t kind = s->kind(s->window, id);
  if (kind == kCtlNone) return 1;
  if (!load && !Dlg_IsFieldControlEnabled(s, id, f)) return 1;
  int32_t valid = 1;
  switch (f->type) {
    case kFieldRadioGroup:
      if (load) {
        for (int32_t i = 0; i <= f->p1; ++i) {
          const uint16_t button = static_cast<uint16_t>(id + i);
          if (s->kind(s->window, button) != kCtlNone)
            s->setCheck(s->window, button, i == f->value.i ? 1 : 0);
        }
      } else {
        // The first checked button wins; with none checked the field keeps its index.
        for (int32_t i = 0; i <= f->p1; ++i) {
          const uint16_t button = static_cast<uint16_t>(id + i);
          if (s->kind(s->window, button) != kCtlNone && s->getCheck(s->window, button)) {
            f->value.i = i;
            break;
          }
        }
      }
      break;
    case kFieldCheckBox:
      if (load) {
        s->setCheck(s->window, id, f->value.i);
      } else if (kind != kCtlPushButton && kind != kCtlDefPushButton && kind != kCtlOwnerDraw) {
        // The indeterminate state 2 is stored as 1. The button kinds excluded above leave the
        // field to its page.
        f->value.i = s->getCheck(s->window, id) != 0 ? 1 : 0;
      }
      break;
    case kFieldListIndex:
    case kFieldListIndex2:
      if (kind == kCtlListBox || kind == kCtlComboBox) {
        if (load) {
          s->setSelection(s->window, id, f->value.i);
        } else {
          f->value.i = s->getSelection(s->window, id);
        }
      }
      break;
    case kFieldText:
      if (load) {
        s->setText(s->window, id, f->value.p ? static_cast<const char*>(f->value.p) : "");
      } else if (kind != kCtlStatic && f->value.p && f->p1 > 0) {
        // Here p1 is the size in bytes of the caller's buffer, which is filled in place.
        s->getText(s->window, id, static_cast<char*>(f->value.p), f->p1);
      }
      break;
    case kFieldInteger:
      valid = ExchangeInteger(s, id, f, load, kind);
      break;
    case kFieldReal:
      valid = ExchangeReal(s, id, f, load, kind, emptyRealIsError, dx);
      break;
    case kFieldHeapString:
      valid = ExchangeHeapString(s, id, f, load);
      break;
    default:
      break;  // kept by the page, drawn by it, or owned: nothing moves
  }
  ApplyFlags(s, id, f, load);
  if (!valid) DlgExchange_Fail(dx, id, kind == kCtlEdit || kind == kCtlNumericEdit);
  return valid;
}

int32_t Dlg_ExchangePageFields(const DlgControlSet* s, BoundField* fields, int32_t count,
                               FieldToControlFn fieldToControl, int32_t pageType, DlgExchange* dx) {
  g_lastPageType = pageType;
  int32_t all = 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t id = fieldToControl(pageType, i);
    if (id == 0) continue;
    // The direction comes from dx, so it must not be null here, though DlgExchange_Fail accepts
    // null.
    if (!Dlg_ExchangeBoundField(s, id, &fields[i], dx->save ? 0 : 1, 1, dx)) all = 0;
  }
  return all;
}

int32_t Dlg_LastExchangedPageType() {
  return g_lastPageType;
}

void Dlg_ResetLastExchangedPageType() {
  g_lastPageType = -1;
}
