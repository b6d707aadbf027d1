/*
 * Reports made through StandIn_Note go to the one registered observer, whose answer is returned,
 * or yield the caller's default when there is none. The two reset functions clear state kept by
 * other modules and do not assign the observer.
 */
#include "engine/pending/stand_in.h"

#include "platform/tool_folder.h"

#include <cstring>

#include "docio/stream.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "platform/smooth/smooth.h"

namespace {

StandInObserver s_observer = nullptr;

}  // namespace

int32_t StandIn_Note(const char* name, const void* object, int32_t value, int32_t defaultAnswer) {
  return s_observer ? s_observer(name, object, value, defaultAnswer) : defaultAnswer;
}
// Replaces the earlier observer; null brings the default answers back.
void StandIn_SetObserver(StandInObserver observer) {
  s_observer = observer;
}

int32_t StandIn_AcceptInit(SketchObject* object) {
  if (!object) return 0;
  // The table's size covers the whole record including the common part, so it must be at least
  // sizeof(SketchObject), or the unsigned subtraction below would wrap.
  const uint32_t size = ObjectKindTable[object->kind].size;
  // Clears only what follows the common part, which keeps the kind and the other shared fields.
  std::memset(reinterpret_cast<char*>(object) + sizeof(SketchObject), 0,
              size - sizeof(SketchObject));
  return 1;
}

void EngineStub_ResetForTests() {
  Stream_FreeSlots();
  Win_ForgetToolFolderScan();
}

void PlatformStandIn_Reset() {
  Smooth_ResetForTests();
}
