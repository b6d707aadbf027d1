// The functions above the text layer that it calls.
#include "text/text_hooks.h"

#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "interact/caption_editing.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/calc_typeset.h"
#include "measure/values/value_caption.h"

namespace {

void RecomputeDependants(SketchObject* object) {
  Obj_RecomputeAffected(object);
}

// Creates an object with the remaining creation arguments fixed at zero or null. The status stays
// in a local, so the caller learns the outcome from the returned pointer alone.
SketchObject* CreateFree(const CreationDescriptor* descriptor, void* initContext) {
  ObjCreationStatus status = 0;
  return Obj_CreateFromDescriptor(descriptor, initContext, 0, 0, nullptr, &status, 0);
}

void DestroyObject(SketchObject* object) {
  Obj_Destroy(object, 1, 1);
}

}  // namespace

// Six hooks point straight at engine functions; the other three go through the adapters above,
// which give them the signatures the text layer calls.
const TextHooks g_TextHooks = {
    .evaluateTypedTokens = Calc_EvaluateTypedTokens,
    .expressionText = Calc_ExpressionText,
    .recomputeAndInvalidate = Obj_RecomputeAndInvalidate,
    .recomputeDependants = RecomputeDependants,
    .createFree = CreateFree,
    .destroyObject = DestroyObject,
    .valueNameMarkup = Measure_NameMarkup,
    .typesetExpression = Markup_TypesetObjectExpression,
    .beginCaptionEdit = CapEdit_Begin,
};
