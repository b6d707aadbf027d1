// What every stand-in of a module not built yet shares: it reports itself to an
// optional observer, so that tests see the order of calls and script the
// answers of those that answer. Each other file of this folder stands in for
// one module and is deleted whole when that module is built; the module then
// declares its own functions.
//
// A stand-in does the least that keeps its callers sound. A table slot gives
// the safe answer of its slot: a compute function leaves its object
// undefined, a hit test misses, an init accepts with the kind's fields
// cleared, a record converter leaves the object unread, a parent rule accepts
// any object.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

struct SketchObject;

// The observer sees every stand-in call by name, with its main object (or
// other pointer) and a number; its answer is what an answering stand-in
// returns. Without an observer each stand-in answers its default.
using StandInObserver = int32_t (*)(const char* name, const void* object, int32_t value,
                                    int32_t defaultAnswer);
void StandIn_SetObserver(StandInObserver observer);
// What every stand-in calls: the observer's answer, or defaultAnswer.
int32_t StandIn_Note(const char* name, const void* object, int32_t value,
                     int32_t defaultAnswer = 0);
// The slot answers of kinds not built yet: an init accepts with the kind's
// fields cleared, a record converter leaves the object unread (it is dropped).
int32_t StandIn_AcceptInit(SketchObject* object);
constexpr int32_t kStandInRecordStatus = kErrDroppedObject;
// Forgets everything the stand-ins hold (test isolation only).
void EngineStub_ResetForTests();
// Forgets what the stand-ins that the drawing layer calls hold: smoothing
// and menus stopped, no Preferences sheet request (test isolation only).
void PlatformStandIn_Reset();
