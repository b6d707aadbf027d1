/*
 * Moves an action button's settings between the button object and the bound fields of its property
 * page. A page's defaults function lays out the fields first; its exchange function then fills
 * them from the button and later writes them back or drops them. Defaults have to run before the
 * first load, because the loads mostly set values only, and the Animation and Link loads first
 * free whatever their field already holds. The pages share the button's option and second words,
 * and each page gives those words its own meaning. Links also depend on the open document, through
 * which page ids and target ordinals are resolved.
 */
#include "interact/prop_button_pages.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "interact/anim_settings.h"
#include "interact/buttons.h"

// Doubles as the mark for "nothing typed": a page link whose URL text still equals this stores no
// URL.
const char kPropLinkDefaultUrl[] = "https://";

namespace {

enum : int32_t {
  kOpLoad = 0,
  kOpApply = 1,
  kOpDiscard = 2,
};
constexpr int32_t kShown = kFieldEnabled | kFieldShown;

// The Animation page's record is the page model's row of fields.
static_assert(std::is_standard_layout_v<AnimPage> &&
              sizeof(AnimPage) == kAnimFieldCount * sizeof(BoundField));
// Gives the same memory a second view, by field index here and by member in the animation code.
// The assertion above stops the build if the two sizes drift apart.
AnimPage* AsAnimPage(BoundField* fields) {
  return reinterpret_cast<AnimPage*>(fields);
}

// Unchecked cast: the caller must already know that the object is a button.
ButtonObject* B(SketchObject* o) {
  return reinterpret_cast<ButtonObject*>(o);
}

// The rest of the field starts at zero, so a heap string begins as a null pointer. For radio
// groups and check boxes the last argument is the highest value, for example 2 for a three-way
// choice.
BoundField Field(int32_t type, int32_t flags, int32_t a) {
  BoundField f{};
  f.type = type;
  f.flags = flags;
  f.p1 = a;
  return f;
}

int32_t Bit(int32_t word, int32_t mask) {
  return (word & mask) ? 1 : 0;
}

// A button's targets are its parents in the object graph.
uint16_t TargetCount(const SketchObject* button) {
  uint16_t n = 0;
  ObjList_GetCount(button->parents, &n);
  return n;
}

// The kind is tested before the cast, since only a button has an actionKind. Load and apply must
// count with this same test, or a stored ordinal would point at a different button.
bool Counted(const SketchObject* o) {
  if (o->kind != kKindButton) return false;
  const int32_t action = reinterpret_cast<const ButtonObject*>(o)->actionKind;
  return action != kButtonLinkPage && action != kButtonLinkUrl;
}

// Returns null when memory runs out; the Link page's apply takes a null text as "leave the URL
// alone".
char* CopyText(const char* text) {
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(Mem_Alloc(n + 1, 0));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

// The active container wins over the current one. The result can be null, so the Link page tests
// it before each use.
DocContainer* Container() {
  return g_ActiveContainer ? g_ActiveContainer : g_CurrentContainer;
}

// ------------------------------------------------------------------ animation

void FreeAnimCopy(BoundField* f) {
  // The field keeps the list handle as a plain integer, so it passes through a local for the call.
  // Zeroing the field afterwards keeps a later call from freeing the same list again.
  auto list = static_cast<ObjList>(f[kAnimFieldSettings].value.i);
  ObjList_Free(&list);
  f[kAnimFieldSettings].value.i = 0;
}

}  // namespace

void PropSheet_AnimationPageDefaults(BoundField* fields) {
  Anim_InitPage(AsAnimPage(fields), 0, 0);
}

void PropSheet_ExchangeAnimationPage(int32_t op, SketchObject* button, BoundField* f) {
  if (op == kOpLoad) {
    FreeAnimCopy(f);
    Anim_RefreshTargetUnits(button);
    // This is the button's own parent list, not a copy. That is why the end of the exchange only
    // clears the field and does not free it.
    f[kAnimFieldTargets].value.i = static_cast<int32_t>(button->parents);
    f[kAnimFieldTargets].flags = kShown;
    // The page edits a copy, so Cancel leaves the button's settings alone.
    uint16_t cells = 0;
    ObjList_GetCount(button->data, &cells);
    ObjList copy = 0;
    // With no cells, or when the new list cannot be made, the handle stays 0, and apply then
    // leaves the button's settings untouched.
    if (cells > 0 && ObjList_New(cells, cells, &copy)) {
      for (uint32_t i = 0; i < cells; ++i) {
        ObjList_SetWord(copy, i, ObjList_GetWord(button->data, i));
      }
    }
    f[kAnimFieldSettings].value.i = static_cast<int32_t>(copy);
    f[kAnimFieldShown].value.i = 0;
    // The selected target is 1-based, with the target count as its upper limit.
    f[kAnimFieldSelected].value.i = 1;
    f[kAnimFieldSelected].p1 = TargetCount(button);
    Anim_ExchangeFields(AsAnimPage(f));
    return;
  }
  // The edited list changes owner instead of being copied back. The field must be zeroed here, or
  // the release below would free the list the button now holds.
  if (op == kOpApply && f[kAnimFieldSettings].value.i) {
    ObjList_Free(&button->data);
    button->data = static_cast<ObjList>(f[kAnimFieldSettings].value.i);
    f[kAnimFieldSettings].value.i = 0;
  }
  FreeAnimCopy(f);
  f[kAnimFieldTargets].value.i = 0;
}

// ------------------------------------------------------------------ hide/show

void PropSheet_HideShowButtonPageDefaults(BoundField* f) {
  f[kPropHideShowAction] = Field(kFieldRadioGroup, kShown, 2);
  f[kPropHideShowSelect] = Field(kFieldCheckBox, kShown, 1);
  f[kPropHideShowFade] = Field(kFieldCheckBox, kShown, 1);
}

void PropSheet_ExchangeHideShowButtonPage(int32_t op, SketchObject* button, BoundField* f) {
  ButtonObject* k = B(button);
  if (op == kOpLoad) {
    f[kPropHideShowSelect].value.i = Bit(k->option, kButtonSelectShown);
    f[kPropHideShowFade].value.i = Bit(k->option, kButtonFade);
    // The toggle bit takes precedence over the kind, as a toggle button still carries a show or
    // hide kind.
    f[kPropHideShowAction].value.i =
        (k->option & kButtonToggle) ? 2 : (k->actionKind == kButtonShow ? 0 : 1);
    return;
  }
  if (op != kOpApply) return;
  // Clears the toggle, select and fade bits together; those still wanted are added back below.
  k->option = 0;
  switch (f[kPropHideShowAction].value.i) {
    case 0:
      Button_SetHideShowKind(button, 1);
      break;
    case 1:
      Button_SetHideShowKind(button, 0);
      break;
    default:
      // Set before the call, so that the call already sees a toggle button.
      k->option = kButtonToggle;
      Button_SyncHideShowKind(button);
      break;
  }
  if (f[kPropHideShowSelect].value.i == 1) k->option |= kButtonSelectShown;
  if (f[kPropHideShowFade].value.i == 1) k->option |= kButtonFade;
}

// ----------------------------------------------------------------------- move

void PropSheet_MoveButtonPageDefaults(BoundField* f) {
  f[kPropMoveSpeed] = Field(kFieldListIndex2, kShown, 3);
  f[kPropMoveToFirst] = Field(kFieldRadioGroup, kShown, 1);
}

void PropSheet_ExchangeMoveButtonPage(int32_t op, SketchObject* button, BoundField* f) {
  ButtonObject* k = B(button);
  if (op == kOpLoad) {
    f[kPropMoveSpeed].value.i = k->option;
    f[kPropMoveToFirst].value.i = Bit(k->second, kButtonMoveToFirstPlace);
  } else if (op == kOpApply) {
    // The two words are split: second holds only the destination bit, while option holds the speed
    // choice as a number.
    k->second = f[kPropMoveToFirst].value.i == 1 ? kButtonMoveToFirstPlace : 0;
    k->option = static_cast<int16_t>(f[kPropMoveSpeed].value.i);
  }
}

// --------------------------------------------------------------------- scroll

void PropSheet_ScrollButtonPageDefaults(BoundField* f) {
  f[kPropScrollCentre] = Field(kFieldRadioGroup, kShown, 1);
}

void PropSheet_ExchangeScrollButtonPage(int32_t op, SketchObject* button, BoundField* f) {
  if (op == kOpLoad) {
    f[kPropScrollCentre].value.i = B(button)->option;
    f[kPropScrollCentre].flags = kShown;
  } else if (op == kOpApply) {
    B(button)->option = static_cast<int16_t>(f[kPropScrollCentre].value.i);
  }
}

// ----------------------------------------------------------------------- link

int32_t PropSheet_LinkTargetCount(Sketch* page) {
  int32_t n = 0;
  for (SketchObject* o = page ? page->firstObject : nullptr; o; o = o->next) n += Counted(o);
  return n;
}

SketchObject* PropSheet_LinkTargetAt(Sketch* page, int32_t ordinal) {
  // Counting starts at 1, so ordinal 0 or a negative one finds nothing, as does a null page.
  int32_t n = 0;
  for (SketchObject* o = page ? page->firstObject : nullptr; o; o = o->next) {
    if (Counted(o) && ++n == ordinal) return o;
  }
  return nullptr;
}

void PropSheet_LinkButtonPageDefaults(BoundField* f) {
  f[kPropLinkToUrl] = Field(kFieldRadioGroup, kShown, 1);
  f[kPropLinkToUrl].value.i = 1;
  f[kPropLinkPage] = Field(kFieldListIndex, kShown, 0);
  f[kPropLinkTarget] = Field(kFieldListIndex, kShown, 0);
  f[kPropLinkUrl] = Field(kFieldHeapString, kShown, 0);
}

void PropSheet_ExchangeLinkButtonPage(int32_t op, SketchObject* button, BoundField* f) {
  ButtonObject* k = B(button);
  DocContainer* c = Container();
  char* url = static_cast<char*>(f[kPropLinkUrl].value.p);
  if (op == kOpLoad) {
    int32_t index = -1;
    Sketch* page = c && k->targetPage != 0
                       ? Doc_FindPageById(c, static_cast<uint16_t>(k->targetPage), &index)
                       : nullptr;
    // A link to a vanished page or to the page being edited is shown as no page: index -1 becomes
    // 0 in the list. A link to the third page has index 2 and shows 3.
    if (!page || page == g_CurrentSketch) {
      page = nullptr;
      index = -1;
    }
    Mem_Free(url);
    f[kPropLinkUrl].value.p = CopyText(k->url ? k->url : kPropLinkDefaultUrl);
    // With fewer than two pages there is no other page to link to, so both lists are hidden.
    const int32_t flags = c && Doc_PageCount(c) >= 2 ? kShown : 0;
    f[kPropLinkPage].flags = flags;
    f[kPropLinkTarget].flags = flags;
    f[kPropLinkTarget].value.i = 0;
    // The button stores the target's id, while the list works with ordinals, so the page is
    // searched for the id. If the target is gone, the selection stays 0.
    if (k->actionKind == kButtonLinkPage && page && k->second > 0) {
      const int32_t count = PropSheet_LinkTargetCount(page);
      for (int32_t i = 1; i <= count; ++i) {
        if (B(PropSheet_LinkTargetAt(page, i))->buttonId == k->second) {
          f[kPropLinkTarget].value.i = i;
          break;
        }
      }
    }
    f[kPropLinkToUrl].value.i = k->actionKind == kButtonLinkUrl ? 1 : 0;
    f[kPropLinkPage].value.i = index + 1;
    return;
  }
  // The text is taken out of the record first, so from here it has one owner: it is either freed
  // or handed to the button.
  f[kPropLinkUrl].value.p = nullptr;
  if (op != kOpApply) {
    Mem_Free(url);
    return;
  }
  const bool toPage = f[kPropLinkToUrl].value.i == 0;
  // No text (its copy could not be made) leaves the URL as it was.
  if (url) {
    Mem_Free(k->url);
    k->url = nullptr;
    // A URL link keeps the text as typed, even when empty. A page link keeps it only if it says
    // something, so the address is still there when the user switches back to a URL.
    if (!toPage || (url[0] && std::strcmp(url, kPropLinkDefaultUrl) != 0)) {
      k->url = url;
    } else {
      Mem_Free(url);
    }
  }
  if (!toPage) {
    k->actionKind = kButtonLinkUrl;
    return;
  }
  k->actionKind = kButtonLinkPage;
  const int32_t pageNumber = f[kPropLinkPage].value.i;
  // A page number of 0 or one beyond the document leaves the stored page id unchanged. The cast
  // back to unsigned below restores ids above 32767: 40000 is stored as -25536 and read as 40000
  // again.
  if (c && pageNumber >= 1 && pageNumber <= Doc_PageCount(c)) {
    k->targetPage = static_cast<int16_t>(Doc_GetPage(c, pageNumber - 1)->pageId);
  }
  const int32_t ordinal = f[kPropLinkTarget].value.i;
  int32_t index = -1;
  Sketch* page = c && k->targetPage != 0
                     ? Doc_FindPageById(c, static_cast<uint16_t>(k->targetPage), &index)
                     : nullptr;
  SketchObject* target = ordinal > 0 ? PropSheet_LinkTargetAt(page, ordinal) : nullptr;
  if (!target) {
    k->second = 0;
    return;
  }
  // Buttons get an id only once something links to them. The new id is one above the largest on
  // that page: with ids 0, 4 and 2, the target gets 5. It has to be positive, because 0 in the
  // link means no target.
  if (B(target)->buttonId <= 0) {
    int32_t largest = 0;
    for (int32_t i = 1, n = PropSheet_LinkTargetCount(page); i <= n; ++i) {
      const int32_t id = B(PropSheet_LinkTargetAt(page, i))->buttonId;
      if (id > largest) largest = id;
    }
    B(target)->buttonId = largest + 1;
  }
  k->second = static_cast<int16_t>(B(target)->buttonId);
}

// --------------------------------------------------------------- presentation

void PropSheet_PresentButtonPageDefaults(BoundField* f) {
  f[kPropPresentSequence] = Field(kFieldRadioGroup, kShown, 1);
  f[kPropPresentDeselect] = Field(kFieldCheckBox, kShown, 1);
  f[kPropPresentStopMotions] = Field(kFieldCheckBox, kShown, 1);
  f[kPropPresentEraseTraces] = Field(kFieldCheckBox, kShown, 1);
  f[kPropPresentEnd] = Field(kFieldRadioGroup, kShown, 2);
  f[kPropPresentEndSeconds] = Field(kFieldReal, kShown, 0);
  f[kPropPresentPauseSeconds] = Field(kFieldReal, kShown, 0);
}

void PropSheet_ExchangePresentButtonPage(int32_t op, SketchObject* button, BoundField* f) {
  ButtonObject* k = B(button);
  const bool several = TargetCount(button) >= 2;
  if (op == kOpLoad) {
    // Running in sequence needs at least two targets; with fewer, the choice is hidden and reads
    // as simultaneous.
    const int32_t sequence = several && (k->option & kPresentInSequence) ? 1 : 0;
    f[kPropPresentSequence].value.i = sequence;
    f[kPropPresentSequence].flags = several ? kShown : 0;
    f[kPropPresentDeselect].value.i = Bit(k->option, kPresentDeselect);
    f[kPropPresentStopMotions].value.i = Bit(k->option, kPresentStopMotions);
    f[kPropPresentEraseTraces].value.i = Bit(k->option, kPresentEraseTraces);
    // When neither end bit is set, several targets mean ending with the last action; a single
    // target shows as ending with the first.
    f[kPropPresentEnd].value.i = (k->option & kPresentEndWithFirst)   ? 1
                                 : (k->option & kPresentEndAfterTime) ? 2
                                 : several                            ? 0
                                                                      : 1;
    // One word in tenths of a second serves both times: 25 loads as 2.5. It is the pause in a
    // sequence and the end time otherwise, so the unused field gets a fixed starting value.
    const double seconds = k->second / 10.0;
    if (sequence) {
      f[kPropPresentEndSeconds].value.d = 10.0;
      f[kPropPresentPauseSeconds].value.d = seconds;
    } else {
      f[kPropPresentPauseSeconds].value.d = 0.0;
      f[kPropPresentEndSeconds].value.d = seconds;
    }
    return;
  }
  if (op != kOpApply) return;
  const int32_t sequence = f[kPropPresentSequence].value.i == 1 ? 1 : 0;
  // Done before option is rewritten, so the button is stopped while it still holds the mode it was
  // started in.
  if (sequence != Bit(k->option, kPresentInSequence) && Button_IsRunning(button)) {
    Button_Perform(button);  // stops it
  }
  double seconds = 0;
  int32_t option = 0;
  if (sequence) {
    option = kPresentInSequence;
    seconds = f[kPropPresentPauseSeconds].value.d;
  } else {
    seconds = f[kPropPresentEndSeconds].value.d;
    if (f[kPropPresentEnd].value.i == 1) option = kPresentEndWithFirst;
    if (f[kPropPresentEnd].value.i == 2) option = kPresentEndAfterTime;
  }
  if (f[kPropPresentDeselect].value.i == 1) option |= kPresentDeselect;
  if (f[kPropPresentStopMotions].value.i == 1) option |= kPresentStopMotions;
  if (f[kPropPresentEraseTraces].value.i == 1) option |= kPresentEraseTraces;
  if (!(seconds >= 0)) seconds = 0;  // also a value that is not a number
  if (seconds > kPropPresentMaxSeconds) seconds = kPropPresentMaxSeconds;
  k->option = static_cast<int16_t>(option);
  // Rounds to the nearest tenth: 2.54 becomes 25 and loads as 2.5. The limit of 300 seconds gives
  // 3000, well within 16 bits.
  k->second = static_cast<int16_t>(std::floor(seconds * 10 + 0.5));
}
