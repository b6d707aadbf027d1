/*
 * Keeps an eight-word record for each animated target and carries it between a button's stored
 * list, the motions about to start and the fields of the page. Anim_MotionsForButton builds
 * motions just to learn the targets and their defaults, then frees them; Anim_ApplyButtonSettings
 * later writes the records into a chain of motions. For the page, Anim_InitPage has to run before
 * Anim_ExchangeFields, which loads or stores one record per call. A capability mask, computed from
 * the target and its record, decides which fields show, and storing a record can change that mask.
 * Anim_DescribeTarget puts the same record into words through a text template.
 */
#include "interact/anim_settings.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/base/geom_packed.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "interact/anim.h"
#include "interact/motion.h"
#include "interact/motion_types.h"
#include "measure/parameters.h"
#include "platform/strings.h"
#include "text/desc.h"
#include "text/fmt.h"
#include "text/labels.h"

namespace {

// Multiples of Motion_SpeedUnit. Records are matched to these by their packed bits, so changing a
// value here would make records stored with the old one show as typed speeds.
constexpr double kPresetSpeeds[3] = {1.0, 3.0, 5.0};
constexpr double kDefaultSpeed = 3.0;
constexpr double kDefaultRangeHigh = 100;
// A typed speed is stored three times over, so the medium preset (3) is the
// typed speed 1.
constexpr double kTypedSpeedScale = 3.0;

// The shift is unsigned because bit 31 is in use (kAnimCapParentsNote). The result is then
// negative, so masks have to be tested with != 0 and not with > 0.
constexpr int32_t Bit(int32_t n) {
  return static_cast<int32_t>(1u << n);
}

bool Has(int32_t caps, int32_t n) {
  return (caps & Bit(n)) != 0;
}

bool IsUnitPoint(const SketchObject* o) {
  return o->type == kTypeHorizontalUnitPoint || o->type == kTypeVerticalUnitPoint ||
         o->type == kTypeUnitOfUnitPointOwn;
}

uint32_t DirectionOf(uint32_t flags) {
  return (flags & kAnimDirectionMask) >> kAnimDirectionShift;
}

uint32_t UnitBits(uint32_t flags) {
  return (flags & kAnimUnitMask) >> kAnimUnitShift;
}

// The size of one display unit of values with the unit bits.
double DisplayUnit(uint32_t unitBits) {
  // A stored value divided by this size is the shown value, and a shown value times it is the
  // stored one. If the angle unit is degrees, a stored 3.14159 shows as about 180. Values without
  // a unit pass through unchanged.
  if (unitBits == kAnimUnitDistance) return Anim_DisplayUnitSize(kClassDistanceParameter);
  if (unitBits == kAnimUnitAngle) return Anim_DisplayUnitSize(kClassAngleParameter);
  return 1;
}

double Unpack(const uint32_t* s, int32_t word) {
  return Geom_UnpackFloat32(s[word]);
}

// The whole record has to fit in the list: with 16 words, index 1 ends exactly at 16 and is read,
// while index 2 would need 24 and is refused. On refusal out is left untouched, so callers must
// test the answer before using it.
bool ReadRecord(ObjList list, int32_t index, uint32_t* out) {
  uint16_t count = 0;
  ObjList_GetCount(list, &count);
  if (index < 0 || (index + 1) * kAnimSettingsWords > count) return false;
  for (int32_t i = 0; i < kAnimSettingsWords; ++i) {
    out[i] = ObjList_GetWord(list, static_cast<uint32_t>(index * kAnimSettingsWords + i));
  }
  return true;
}

void WriteRecord(ObjList list, int32_t index, const uint32_t* record) {
  for (int32_t i = 0; i < kAnimSettingsWords; ++i) {
    ObjList_SetWord(list, static_cast<uint32_t>(index * kAnimSettingsWords + i), record[i]);
  }
}

// Page fields count targets from 1 and lists from 0. Position 0, which means no target, gives null
// here and is not turned into a list index.
SketchObject* TargetAt(const AnimPage* page, int32_t oneBased) {
  const ObjList targets = static_cast<ObjList>(page->fields[kAnimFieldTargets].value.i);
  if (oneBased < 1) return nullptr;
  return static_cast<SketchObject*>(ObjList_At(targets, static_cast<uint32_t>(oneBased - 1)));
}

ObjList SettingsList(const AnimPage* page) {
  return static_cast<ObjList>(page->fields[kAnimFieldSettings].value.i);
}

// A circle or disc path offers turning directions, except in a tool whose
// path given has a union class: applied, the tool may put the point on a
// path of another kind.
bool OnRound(const SketchObject* point) {
  SketchObject* path = const_cast<SketchObject*>(Point_ParentAt(point, 0));
  if (!path || (path->kind != kKindCircle && path->kind != kKindCircleInterior)) return false;
  return Sketch_GetGivenClass(path) < kClassFirstUnion;
}

// The capability flags of the target with its record.
int32_t MaskOf(const SketchObject* target, const uint32_t* s) {
  if (!target) return 0;
  const uint32_t flags = s[0];
  const uint32_t direction = DirectionOf(flags);
  const bool once = (flags & kAnimOnceOnly) != 0;
  int32_t caps = 0;
  // Direction and range are offered whatever the parameter's settings are. Random has no step
  // size, so a repeating jump keeps only the seconds and a single jump not even those. Otherwise
  // the discrete flag chooses between two bits that show the same fields; the differing bit still
  // makes Anim_ExchangeFields report a change when the flag is switched.
  if (Param_IsParameter(target)) {
    caps = Bit(kAnimCapValueDirection) | Bit(kAnimCapRange);
    if (direction == kAnimRandom) {
      caps |= Bit(once ? kAnimCapRandomInRange : kAnimCapSeconds);
    } else {
      caps |= Bit(kAnimCapContinuity) |
              Bit((flags & kAnimDiscrete) ? kAnimCapEvery : kAnimCapPerSecond);
    }
  } else if (target->kind == kKindPoint) {
    if (target->type == kTypeFree) {
      caps = Bit(kAnimCapFreeNote) | Bit(kAnimCapSpeed);
    } else if (target->type == kTypePointOnPath) {
      caps = Bit(OnRound(target) ? kAnimCapTurnDirection : kAnimCapDirection) | Bit(kAnimCapSpeed);
    } else if (IsUnitPoint(target)) {
      caps = Bit(kAnimCapUnitNote) | Bit(kAnimCapSpeed);
    } else {
      caps = Bit(kAnimCapParentsNote);
    }
  }
  // The typed speed is offered when the custom flag is set or when word 1 matches no preset, so a
  // record with an unusual speed but no flag still shows its number.
  if (Has(caps, kAnimCapSpeed) &&
      ((flags & kAnimCustomSpeed) || Anim_SpeedPresetIndex(s[1]) == 3)) {
    caps |= Bit(kAnimCapSpeedValue);
  }
  const int32_t directionBits =
      Bit(kAnimCapDirection) | Bit(kAnimCapTurnDirection) | Bit(kAnimCapValueDirection);
  const int32_t notes = Bit(kAnimCapFreeNote) | Bit(kAnimCapUnitNote) | Bit(kAnimCapParentsNote);
  // Back and forth gets the once bit without the enabled bit, which Anim_FieldStates turns into a
  // visible but disabled box. The other directions get both bits. Targets without a direction
  // choice, such as free points, get neither and show no box.
  if (caps & directionBits) {
    if (direction == kAnimBackAndForth) {
      caps |= Bit(kAnimCapOnce);
    } else if (!(caps & notes)) {
      caps |= Bit(kAnimCapOnceEnabled) | Bit(kAnimCapOnce);
      // A single random jump has no speed.
      if (direction == kAnimRandom && once) {
        caps &= ~(Bit(kAnimCapSpeed) | Bit(kAnimCapSpeedValue));
      }
    }
  }
  return caps;
}

int32_t State(bool shown) {
  return shown ? kFieldShown | kFieldEnabled : 0;
}

}  // namespace

// ---------------------------------------------------------------- records

void Anim_DefaultSettings(uint32_t* s) {
  for (int32_t i = 0; i < kAnimSettingsWords; ++i) s[i] = 0;
  s[1] = Geom_PackFloat32(kDefaultSpeed);
  s[3] = Geom_PackFloat32(0);
  s[4] = Geom_PackFloat32(kDefaultRangeHigh);
}

// Packed bits are compared, so the match is exact. A typed speed of 1 is stored as 3 and also
// answers 1, the medium preset; only kAnimCustomSpeed tells the two apart.
int32_t Anim_SpeedPresetIndex(uint32_t packedSpeed) {
  for (int32_t i = 0; i < 3; ++i) {
    if (packedSpeed == Geom_PackFloat32(kPresetSpeeds[i])) return i;
  }
  return 3;
}

uint32_t Anim_UnitBitsOf(const SketchObject* target) {
  if (!target) return kAnimUnitNone;
  if (target->objClass == kClassAngleParameter) return kAnimUnitAngle;
  if (target->objClass == kClassDistanceParameter) return kAnimUnitDistance;
  return kAnimUnitNone;
}

void Anim_SettingsFromParameter(uint32_t* s, const SketchObject* parameter) {
  double lo = 0, hi = 0, amount = 0, seconds = 0, increment = 0;
  int32_t continuous = 1, direction = 0;
  // The stored values are internal units, as the record keeps them.
  Param_GetAnimationRange(parameter, &lo, &hi, &amount, &seconds, &increment, &continuous,
                          &direction, 1);
  // Three bits are kept because the direction occupies bits 28 to 30; a larger value would spill
  // into bit 31, the once-only flag. That flag is left clear here, so a record taken from a
  // parameter starts out repeating.
  const uint32_t kind = static_cast<uint32_t>(direction) & 7u;
  s[0] = (continuous ? 0u : kAnimDiscrete) | (Anim_UnitBitsOf(parameter) << kAnimUnitShift) |
         (kind << kAnimDirectionShift);
  s[1] = Geom_PackFloat32(amount);
  s[2] = Geom_PackFloat32(seconds);
  s[3] = Geom_PackFloat32(lo);
  s[4] = Geom_PackFloat32(hi);
  s[5] = s[6] = s[7] = 0;
}

// ---------------------------------------------------------------- buttons

int32_t Anim_MotionsForButton(SketchObject* first, ObjList* targets, ObjList* settings) {
  *targets = 0;
  *settings = 0;
  // Building the motions is how the targets are found: the plan may add points that were not
  // selected, or leave out objects that cannot be animated. None of these motions is started.
  Motion* chain = Anim_BuildMotions(first);
  uint16_t count = 0;
  for (Motion* m = chain; m; m = m->scratchNext) ++count;
  bool ok = count > 0 && ObjList_New(count, 0, targets) && ObjList_New(count * 8u, 0, settings);
  for (Motion* m = chain; ok && m; m = m->scratchNext) {
    uint32_t s[kAnimSettingsWords];
    Anim_DefaultSettings(s);
    if (m->type == kMotionParameter) {
      Anim_SettingsFromParameter(s, m->target);
    } else if (m->type == kMotionAlongPath && m->data.path.mode == kMotionBackAndForth) {
      s[0] = static_cast<uint32_t>(kAnimBackAndForth) << kAnimDirectionShift;
    }
    ok = ObjList_Append(targets, m->target) != 0;
    for (int32_t i = 0; ok && i < kAnimSettingsWords; ++i) ok = ObjList_AppendWord(settings, s[i]);
  }
  // The motions are freed on success and failure alike. The link is saved first and the motion
  // marked unlinked before Motion_Free.
  while (chain) {
    Motion* next = chain->scratchNext;
    chain->scratchNext = kMotionUnlinked;
    Motion_Free(chain);
    chain = next;
  }
  // Either both lists are complete or the caller gets none: an append that fails halfway discards
  // both, so targets and records cannot end up with different lengths.
  if (!ok) {
    ObjList_Free(targets);
    ObjList_Free(settings);
    *targets = *settings = 0;
    return 0;
  }
  return 1;
}

int32_t Anim_ApplySettings(const uint32_t* s, Motion* m) {
  // Word 1 counts in speed units, so a typed speed of 2 is stored as 6 and runs at twice the
  // medium speed. For a parameter the word is an amount of change, and this product goes unused.
  const double speed = Unpack(s, 1) * Motion_SpeedUnit();
  const uint32_t direction = DirectionOf(s[0]);
  const bool once = (s[0] & kAnimOnceOnly) != 0;
  const MotionTypeOps& ops = MotionTypeTable[m->type];
  switch (m->type) {
    case kMotionAlongPath: {
      SketchObject* path = m->data.path.path;
      // Random turns the motion into another type, so the table is looked up again after the
      // change; ops still belongs to the old type. The path is read from the motion's data before
      // init runs.
      if (direction == kAnimRandom) {
        m->type = kMotionRandomOnPath;
        MotionTypeTable[m->type].init(m, path, m->type, once ? kMotionOnce : kMotionLoop, 1,
                                      &speed);
      } else if (direction == kAnimBackAndForth) {
        ops.init(m, path, m->type, kMotionBackAndForth, 1, &speed);
      } else {
        ops.init(m, path, m->type, once ? kMotionOnce : kMotionLoop,
                 direction == kAnimBackward ? 0 : 1, &speed);
      }
      break;
    }
    // These motions take only the speed from the record; its direction and once-only bits have no
    // effect on them.
    case kMotionRandomWalk:
    case kMotionUnitScale:
      ops.setSpeed(m, &speed, 0);
      break;
    case kMotionParameter: {
      // Range and amount are converted from internal to display units before they are handed over,
      // while the seconds have no unit to convert. The unit comes from the target's class and not
      // from the record's unit bits.
      const double unit = DisplayUnit(Anim_UnitBitsOf(m->target));
      Anim_ConfigureParameter(m, Unpack(s, 3) / unit, Unpack(s, 4) / unit, Unpack(s, 1) / unit,
                              Unpack(s, 2), (s[0] & kAnimDiscrete) == 0, once,
                              static_cast<int32_t>(direction), m->target->objClass);
      break;
    }
    default:
      break;
  }
  return 0;
}

void Anim_ApplyButtonSettings(Motion* motions, ObjList targets, ObjList settings) {
  int32_t i = 0;
  for (Motion* m = motions; m; m = m->scratchNext, ++i) {
    // The same position is tried first, so a target listed twice can use its own record each time;
    // the search would find the first one for both. A motion whose target is not listed, or whose
    // record is incomplete, keeps the settings it was built with.
    int32_t at = ObjList_At(targets, static_cast<uint32_t>(i)) == m->target
                     ? i
                     : ObjList_IndexOf(targets, m->target);
    uint32_t s[kAnimSettingsWords];
    if (at >= 0 && ReadRecord(settings, at, s)) Anim_ApplySettings(s, m);
  }
}

void Anim_RefreshTargetUnits(SketchObject* button) {
  if (!button) return;
  uint16_t count = 0;
  ObjList_GetCount(button->parents, &count);
  for (int32_t i = 0; i < count; ++i) {
    auto* target =
        static_cast<SketchObject*>(ObjList_At(button->parents, static_cast<uint32_t>(i)));
    uint32_t s[kAnimSettingsWords];
    if (!target || !ReadRecord(button->data, i, s)) continue;
    bool changed = false;
    // Numbers stored under another unit kind cannot be reinterpreted, so the whole record is
    // replaced by the parameter's own settings, including direction and speed. The once-only test
    // comes afterwards and so sees the new record.
    if (Param_IsParameter(target) && UnitBits(s[0]) != Anim_UnitBitsOf(target)) {
      Anim_SettingsFromParameter(s, target);
      changed = true;
    }
    if ((s[0] & kAnimOnceOnly) && DirectionOf(s[0]) == kAnimBackAndForth) {
      s[0] &= ~kAnimOnceOnly;
      changed = true;
    }
    if (changed) WriteRecord(button->data, i, s);
  }
}

// ---------------------------------------------------------------- the page

void Anim_InitPage(AnimPage* page, ObjList settings, ObjList targets) {
  static constexpr int32_t kTypes[kAnimFieldCount] = {
      kFieldPageKept2, kFieldInteger,   kFieldPageKept2, kFieldInteger,  kFieldInteger,
      kFieldListIndex, kFieldListIndex, kFieldReal,      kFieldCheckBox, kFieldRadioGroup,
      kFieldReal,      kFieldReal,      kFieldReal,      kFieldReal};
  // The shown target stays 0 while the selected one becomes 1 when there are targets. That
  // difference sends the first Anim_ExchangeFields into its loading branch; with an empty list
  // both are 0 and the exchange answers 0 without touching a record.
  for (int32_t i = 0; i < kAnimFieldCount; ++i) page->fields[i] = {kTypes[i], 0, {0}, 0, 0};
  page->fields[kAnimFieldSettings].value.i = static_cast<int32_t>(settings);
  page->fields[kAnimFieldTargets].value.i = static_cast<int32_t>(targets);
  page->fields[kAnimFieldTargets].flags = kFieldShown | kFieldEnabled;
  uint16_t count = 0;
  ObjList_GetCount(targets, &count);
  page->fields[kAnimFieldSelected] = {kFieldInteger, kFieldShown | kFieldEnabled, {0}, count, 0};
  page->fields[kAnimFieldSelected].value.i = count > 0 ? 1 : 0;
  page->fields[kAnimFieldDirection].p1 = 3;
  page->fields[kAnimFieldSpeedPreset].p1 = 3;
  page->fields[kAnimFieldOnce].p1 = 1;
  page->fields[kAnimFieldDiscrete].p1 = 1;
}

// This follows the shown target, whereas Anim_FieldMask follows the selected one. The two differ
// between a new selection and the next exchange.
int32_t Anim_SettingsOfTarget(const AnimPage* page, uint32_t* out) {
  const int32_t shown = page->fields[kAnimFieldShown].value.i;
  return shown >= 1 && TargetAt(page, shown) && ReadRecord(SettingsList(page), shown - 1, out);
}

int32_t Anim_FieldMask(const AnimPage* page) {
  const int32_t selected = page->fields[kAnimFieldSelected].value.i;
  uint32_t s[kAnimSettingsWords];
  const SketchObject* target = TargetAt(page, selected);
  if (!target || !ReadRecord(SettingsList(page), selected - 1, s)) return 0;
  return MaskOf(target, s);
}

// Works from the capability field alone, so that field has to be updated before this call.
// Anim_ExchangeFields later reads the shown flags back to decide which values it may store.
void Anim_FieldStates(AnimPage* page) {
  const int32_t caps = page->fields[kAnimFieldCaps].value.i;
  BoundField* f = page->fields;
  auto any = [caps](std::initializer_list<int32_t> bits) {
    for (int32_t b : bits) {
      if (Has(caps, b)) return true;
    }
    return false;
  };
  f[kAnimFieldDirection].flags =
      State(any({kAnimCapDirection, kAnimCapTurnDirection, kAnimCapValueDirection}));
  f[kAnimFieldSpeedPreset].flags = State(Has(caps, kAnimCapSpeed));
  f[kAnimFieldSpeedValue].flags = State(Has(caps, kAnimCapSpeedValue));
  f[kAnimFieldOnce].flags = !Has(caps, kAnimCapOnce)         ? 0
                            : Has(caps, kAnimCapOnceEnabled) ? kFieldShown | kFieldEnabled
                                                             : kFieldShown;
  f[kAnimFieldDiscrete].flags = State(Has(caps, kAnimCapContinuity));
  f[kAnimFieldChangeBy].flags = State(any({kAnimCapPerSecond, kAnimCapEvery}));
  // The seconds also appear for a repeating random value, which has no amount of change; a single
  // random jump shows neither.
  f[kAnimFieldSeconds].flags = State(any({kAnimCapPerSecond, kAnimCapEvery, kAnimCapSeconds}));
  f[kAnimFieldRangeFrom].flags = State(Has(caps, kAnimCapRange));
  f[kAnimFieldRangeTo].flags = State(Has(caps, kAnimCapRange));
}

int32_t Anim_ExchangeFields(AnimPage* page) {
  BoundField* f = page->fields;
  const ObjList list = SettingsList(page);
  const int32_t selected = f[kAnimFieldSelected].value.i;
  uint32_t s[kAnimSettingsWords];

  // A new selection is loaded and nothing is stored in the same call, so edits to the previous
  // target have to be exchanged before the selection moves on. Otherwise the loaded values replace
  // them.
  if (selected != f[kAnimFieldShown].value.i) {
    f[kAnimFieldShown].value.i = selected;
    const int32_t caps = Anim_FieldMask(page);
    f[kAnimFieldCaps].value.i = caps;
    if (!TargetAt(page, selected) || !ReadRecord(list, selected - 1, s)) {
      Anim_DefaultSettings(s);
    }
    const double unit = DisplayUnit(UnitBits(s[0]));
    f[kAnimFieldDirection].value.i = static_cast<int32_t>(DirectionOf(s[0]));
    // The flag is tested first so that a typed speed equal to a preset stays a typed one: a typed
    // 1 is stored as 3 and would otherwise come back as medium.
    f[kAnimFieldSpeedPreset].value.i = (s[0] & kAnimCustomSpeed) ? 3 : Anim_SpeedPresetIndex(s[1]);
    f[kAnimFieldSpeedValue].value.d = Unpack(s, 1) / kTypedSpeedScale;
    f[kAnimFieldOnce].value.i = Has(caps, kAnimCapOnceEnabled) && (s[0] & kAnimOnceOnly) ? 1 : 0;
    f[kAnimFieldDiscrete].value.i = (s[0] & kAnimDiscrete) ? 1 : 0;
    f[kAnimFieldRangeFrom].value.d = Unpack(s, 3) / unit;
    f[kAnimFieldRangeTo].value.d = Unpack(s, 4) / unit;
    f[kAnimFieldChangeBy].value.d = Unpack(s, 1) / unit;
    f[kAnimFieldSeconds].value.d = Unpack(s, 2);
    Anim_FieldStates(page);
    return 1;
  }

  const int32_t shown = f[kAnimFieldShown].value.i;
  if (!TargetAt(page, shown) || !ReadRecord(list, shown - 1, s)) return 0;
  // The unit bits are not changed by the storing below, so the fields are scaled back with the
  // same unit kind they were loaded with.
  const double unit = DisplayUnit(UnitBits(s[0]));
  const int32_t direction = f[kAnimFieldDirection].value.i & 7;
  s[0] = (s[0] & ~kAnimDirectionMask) | (static_cast<uint32_t>(direction) << kAnimDirectionShift);

  const int32_t preset = f[kAnimFieldSpeedPreset].value.i;
  if (preset >= 0 && preset < 3) {
    s[0] &= ~kAnimCustomSpeed;
    s[1] = Geom_PackFloat32(kPresetSpeeds[preset]);
  } else if (preset == 3) {
    s[0] |= kAnimCustomSpeed;
    // When the typed speed has only just been chosen its field is still hidden and holds no input.
    // It is then filled from the current record, so switching over from medium shows 1 and leaves
    // the speed as it was. Once the field is shown, its value is what gets stored.
    if (f[kAnimFieldSpeedValue].flags & kFieldShown) {
      s[1] = Geom_PackFloat32(kTypedSpeedScale * f[kAnimFieldSpeedValue].value.d);
    } else {
      f[kAnimFieldSpeedValue].value.d = Unpack(s, 1) / kTypedSpeedScale;
    }
  }
  s[0] = f[kAnimFieldOnce].value.i ? s[0] | kAnimOnceOnly : s[0] & ~kAnimOnceOnly;
  s[0] = f[kAnimFieldDiscrete].value.i ? s[0] | kAnimDiscrete : s[0] & ~kAnimDiscrete;

  // The values of parameters; a point's record keeps its speed in word 1.
  if (f[kAnimFieldRangeFrom].flags & kFieldShown) {
    // An empty range is widened and a reversed one swapped, so the stored low is normally below
    // the high: 8 to 8 becomes 8 to 9, and 10 to 4 becomes 4 to 10. The corrected numbers also go
    // back into the fields.
    double lo = f[kAnimFieldRangeFrom].value.d;
    double hi = f[kAnimFieldRangeTo].value.d;
    if (lo == hi) hi = lo + 1;
    if (lo > hi) std::swap(lo, hi);
    f[kAnimFieldRangeFrom].value.d = lo;
    f[kAnimFieldRangeTo].value.d = hi;
    s[3] = Geom_PackFloat32(lo * unit);
    s[4] = Geom_PackFloat32(hi * unit);
  }
  // This comes after the speed preset because both write word 1, and for a parameter the amount
  // has to win. The sign is dropped, since the direction is kept separately, and zero becomes 1:
  // -2 is stored as 2 display units.
  if (f[kAnimFieldChangeBy].flags & kFieldShown) {
    double amount = std::fabs(f[kAnimFieldChangeBy].value.d);
    if (amount == 0) amount = 1;
    f[kAnimFieldChangeBy].value.d = amount;
    s[1] = Geom_PackFloat32(amount * unit);
  }
  if (f[kAnimFieldSeconds].flags & kFieldShown) {
    double seconds = std::fabs(f[kAnimFieldSeconds].value.d);
    if (seconds == 0) seconds = 1;
    f[kAnimFieldSeconds].value.d = seconds;
    s[2] = Geom_PackFloat32(seconds);
  }
  WriteRecord(list, shown - 1, s);

  // The mask is computed from the record just written, so the record has to be stored first. For
  // example, choosing the typed speed adds kAnimCapSpeedValue, which makes that field appear and
  // answers 1.
  const int32_t caps = Anim_FieldMask(page);
  if (caps == f[kAnimFieldCaps].value.i) return 0;
  f[kAnimFieldCaps].value.i = caps;
  Anim_FieldStates(page);
  return 1;
}

// ---------------------------------------------------------------- descriptions

namespace {

constexpr int32_t kAnimWords = 17;  // the string group of these texts

// Some items are reached by adding an offset, so their neighbours in the string group matter: 72
// to 74 follow the preset index, and 78 and 80 each start a pair that is indexed by direction.
enum : int32_t {
  kDescFreePoint = 60,
  kDescOnPath = 61,
  kDescUnitPoint = 62,
  kDescOtherPoint = 63,
  kDescRandomValue = 64,
  kDescBouncingValue = 65,
  kDescRisingValue = 66,
  kDescFallingValue = 67,
  kWordContinuously = 68,
  kWordInSteps = 69,
  kWordSlow = 72,
  kWordTypedSpeed = 75,
  kWordOnceOnly = 76,
  kWordForward = 78,
  kWordCounterClockwise = 80,
  kWordBothWays = 82,
  kWordRandom = 83,
};

struct DescribeContext {
  SketchObject* target;
  const uint32_t* s;
  bool round;
};

std::string GroupWord(int32_t item) {
  char buffer[256];
  Win_LoadGroupStringN(kAnimWords, item, buffer, sizeof buffer);
  return buffer;
}

std::string Number(double v) {
  char buffer[64];
  Fmt_PrintNumber(buffer, sizeof buffer, v, Fmt_PrecisionFormat(-1));
  return buffer;
}

std::string TypeAndLabel(SketchObject* object, int32_t caseIndex) {
  if (!object) return {};
  char buffer[256];
  Label_FormatTypeAndLabel(object, caseIndex, kDescLabelLevel, buffer, sizeof buffer, 1);
  return buffer;
}

// Turns one template letter into its text. Letters that do not apply give an empty string, as
// unknown letters do, so the template can name them unconditionally: a single random jump has no
// speed, and back and forth never reads as once only.
std::string Replacement(uint8_t letter, int32_t caseIndex, const DescribeContext& c) {
  const uint32_t flags = c.s[0];
  const uint32_t direction = DirectionOf(flags);
  const bool once = (flags & kAnimOnceOnly) != 0;
  const bool custom = (flags & kAnimCustomSpeed) || Anim_SpeedPresetIndex(c.s[1]) == 3;
  const bool singleJump = direction == kAnimRandom && once;
  const double unit = DisplayUnit(UnitBits(flags));
  switch (letter) {
    case 'A':
      return TypeAndLabel(c.target, caseIndex);
    case 'P':
      return TypeAndLabel(Point_ParentAt(c.target, 0), caseIndex);
    case 'a': {
      int32_t length = 0;
      const char* label = Label_GetText(c.target, kDescLabelLevel, &length);
      return label ? std::string(label, static_cast<size_t>(length)) : std::string();
    }
    case 'L':
      return Number(Unpack(c.s, 3) / unit);
    case 'H':
      return Number(Unpack(c.s, 4) / unit);
    case 'd':
      if (direction == kAnimBackAndForth) return GroupWord(kWordBothWays);
      if (direction >= kAnimRandom) return GroupWord(kWordRandom);
      // Both ways and random have returned by now, so the remaining direction is a plain offset: 1
      // gives item 79, or 81 on a round path.
      return GroupWord((c.round ? kWordCounterClockwise : kWordForward) +
                       static_cast<int32_t>(direction));
    case 's':
      if (singleJump) return {};
      if (custom) return GroupWord(kWordTypedSpeed);
      return GroupWord(kWordSlow + Anim_SpeedPresetIndex(c.s[1]));
    case 'S':
      return custom && !singleJump ? Number(Unpack(c.s, 1) / kTypedSpeedScale) : std::string();
    case 'o':
      return once && direction != kAnimBackAndForth ? GroupWord(kWordOnceOnly) : std::string();
    case 'x':
      return GroupWord((flags & kAnimDiscrete) ? kWordInSteps : kWordContinuously);
    default:
      return {};
  }
}

// Called with n at 0 or no buffer it answers the length, otherwise it copies n bytes without a
// terminator. The text is built anew on each call, so the context must not change in between, and
// n must not exceed the length of the text.
int32_t DescribeCallback(uint8_t letter, int32_t caseIndex, void* context, int32_t n, char* out) {
  const std::string text = Replacement(letter, caseIndex, *static_cast<DescribeContext*>(context));
  if (n == 0 || !out) return static_cast<int32_t>(text.size());
  std::memcpy(out, text.data(), static_cast<size_t>(n));
  return n;
}

}  // namespace

int32_t Anim_DescribeTarget(const AnimPage* page, int32_t oneBased, char* buffer,
                            int32_t capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  SketchObject* target = TargetAt(page, oneBased);
  uint32_t s[kAnimSettingsWords];
  if (!target || !ReadRecord(SettingsList(page), oneBased - 1, s)) return 0;
  // The text for other points is the fallback for targets that match none of the tests below.
  // Parameters are tested first and choose their text by direction; points choose by type.
  int32_t item = kDescOtherPoint;
  if (Param_IsParameter(target)) {
    const uint32_t direction = DirectionOf(s[0]);
    item = direction >= kAnimRandom         ? kDescRandomValue
           : direction == kAnimBackAndForth ? kDescBouncingValue
           : direction == kAnimBackward     ? kDescFallingValue
                                            : kDescRisingValue;
  } else if (target->kind == kKindPoint && target->type == kTypeFree) {
    item = kDescFreePoint;
  } else if (target->kind == kKindPoint && target->type == kTypePointOnPath) {
    item = kDescOnPath;
  } else if (target->kind == kKindPoint && IsUnitPoint(target)) {
    item = kDescUnitPoint;
  }
  const std::string text = GroupWord(item);
  DescribeContext context{target, s, target->type == kTypePointOnPath && OnRound(target)};
  // One byte of the capacity is held back from the expansion, which leaves room for the terminator
  // written at the returned length.
  const int32_t written = Fmt_ExpandWithCallback(text.c_str(), static_cast<int32_t>(text.size()), 1,
                                                 capacity - 1, buffer, DescribeCallback, &context);
  buffer[written] = 0;
  return written;
}
