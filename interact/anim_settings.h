// The per-target settings of animate buttons and the model of their
// Animation page: a new button's targets with default settings, a button's
// settings applied to the motions it starts, and which fields the page
// offers for a target and how they map to the stored record.
//
// Rules:
// - A target's settings are eight 32-bit words (below), kept in the
//   button's data list in the order of its targets (the button's parents).
//   Numbers are packed reals (Geom_PackFloat32).
// - Parameter values are stored in internal units (radians, pixels) and
//   shown in the sketch's angle or distance unit, as the unit bits say.
// - The page record is a row of bound fields; every field's flags are its
//   state: 3 shown, 2 shown and disabled, 0 hidden.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "platform/bound_field.h"

struct Motion;
struct SketchObject;

// ------------------------------------------------------------ the record
//
// | word | meaning                                                        |
// |------|----------------------------------------------------------------|
// | 0    | flags (below)                                                  |
// | 1    | speed: 1, 3 or 5 for the presets, else 3 x the typed value;    |
// |      | for parameters the amount of change (internal units)           |
// | 2    | seconds per change (parameters)                                |
// | 3    | range low (parameters, internal units)                         |
// | 4    | range high                                                     |
// | 5-7  | zero                                                           |
constexpr int32_t kAnimSettingsWords = 8;

enum : uint32_t {
  kAnimOnceOnly = 0x80000000u,
  kAnimDirectionShift = 28,  // kAnimForward .. kAnimRandom (interact/motion.h)
  kAnimDirectionMask = 0x70000000u,
  kAnimDiscrete = 0x08000000u,
  kAnimUnitShift = 25,
  kAnimUnitMask = 0x06000000u,
  kAnimCustomSpeed = 0x01000000u,  // the speed is not one of the presets
};

// Unit bits (word 0, bits 25-26).
enum : uint32_t {
  kAnimUnitNone = 0,
  kAnimUnitDistance = 1,
  kAnimUnitAngle = 2,
};

// Flags 0, speed 3 (medium), seconds 0, range 0 to 100, zeros.
void Anim_DefaultSettings(uint32_t* settings);
// 0, 1, 2 for the packed presets 1, 3, 5; 3 for any other speed.
int32_t Anim_SpeedPresetIndex(uint32_t packedSpeed);
// A parameter's own animation settings as a record.
void Anim_SettingsFromParameter(uint32_t* settings, const SketchObject* parameter);
// The unit bits the target's class calls for.
uint32_t Anim_UnitBitsOf(const SketchObject* target);

// ----------------------------------------------------- buttons' settings

// The targets and default settings of a new animate button over the chain
// of objects (through scratch): one target per motion Anim_BuildMotions
// makes, in chain order. 1 with two new lists; 0 with none (no motion, or
// out of memory: nothing is left allocated).
int32_t Anim_MotionsForButton(SketchObject* first, ObjList* targets, ObjList* settings);
// Applies the record to the motion (not yet started); answers 0.
int32_t Anim_ApplySettings(const uint32_t* settings, Motion* motion);
// For motion i of the chain (scratchNext), the record of target i when the
// targets hold the motion's target there, else of its first position.
void Anim_ApplyButtonSettings(Motion* motions, ObjList targets, ObjList settings);
// Before the page loads: a parameter target whose unit bits differ from
// its class's gets its record anew from the parameter; a record with once
// only and back and forth loses once only.
void Anim_RefreshTargetUnits(SketchObject* button);

// ------------------------------------------------------- the page model

enum AnimPageField : int32_t {
  kAnimFieldSettings = 0,  // the edited copy of the settings list (ObjList)
  kAnimFieldShown = 1,     // the target the fields show, 1-based; 0 none
  kAnimFieldTargets = 2,   // the targets list (ObjList)
  kAnimFieldCaps = 3,      // capability flags of the shown target
  kAnimFieldSelected = 4,  // the selected target, 1-based; p1 the count
  kAnimFieldDirection = 5,
  kAnimFieldSpeedPreset = 6,  // 0..2, 3 other
  kAnimFieldSpeedValue = 7,
  kAnimFieldOnce = 8,
  kAnimFieldDiscrete = 9,  // 0 continuously, 1 in steps
  kAnimFieldChangeBy = 10,
  kAnimFieldSeconds = 11,
  kAnimFieldRangeFrom = 12,
  kAnimFieldRangeTo = 13,
  kAnimFieldCount = 14,
};

struct AnimPage {
  BoundField fields[kAnimFieldCount];
};

// Capability bits (1 << n).
enum : int32_t {
  kAnimCapOnceEnabled = 15,
  kAnimCapSpeed = 16,
  kAnimCapDirection = 17,
  kAnimCapOnce = 18,
  kAnimCapSpeedValue = 20,
  kAnimCapContinuity = 21,
  kAnimCapPerSecond = 22,
  kAnimCapEvery = 23,
  kAnimCapSeconds = 24,
  kAnimCapFreeNote = 25,
  kAnimCapTurnDirection = 26,
  kAnimCapValueDirection = 27,
  kAnimCapRange = 28,
  kAnimCapRandomInRange = 29,
  kAnimCapUnitNote = 30,
  kAnimCapParentsNote = 31,
};

// The page's fields typed, empty, over the lists (kept by the caller);
// nothing is shown until the first exchange.
void Anim_InitPage(AnimPage* page, ObjList settings, ObjList targets);
// The capability flags of the selected target.
int32_t Anim_FieldMask(const AnimPage* page);
// The fields' states from the capability flags (field 3).
void Anim_FieldStates(AnimPage* page);
// The record of the shown target into out; 0 when none is shown.
int32_t Anim_SettingsOfTarget(const AnimPage* page, uint32_t* out);
// Loads the fields when another target was selected (1), else stores them
// into the shown target's record and answers 1 only when its capability
// flags changed (the page must reload its controls).
int32_t Anim_ExchangeFields(AnimPage* page);

// The one-line description of target `oneBased` (string group 17 items 60
// to 67 with the target, its path, direction, speed and range), cut to
// capacity - 1 and terminated; answers its length (0 with no target).
int32_t Anim_DescribeTarget(const AnimPage* page, int32_t oneBased, char* buffer, int32_t capacity);
