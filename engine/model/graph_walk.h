// Walks over the construction graph: depth first over parents (ancestors)
// or children (descendants). The walks keep their own stack on the heap, so
// a chain of any length is walked without deep recursion.
#pragma once

#include <cstdint>

struct SketchObject;

// visitor(object, value): nonzero to go on beyond the object.
using GraphVisitor = int32_t (*)(SketchObject* object, uint32_t value);

// With startWithSelf the object is visited first, else each of its parents
// (children) in order. A visit calls the visitor; when it answers nonzero,
// the object's parents (children) are visited from the last to the first,
// depth first. 1, or 0 when the walk's stack could not grow (the walk stops).
int Graph_WalkAncestors(int startWithSelf, SketchObject* object, GraphVisitor visitor,
                        uint32_t value);
int Graph_WalkDescendants(int startWithSelf, SketchObject* object, GraphVisitor visitor,
                          uint32_t value);

// The usual visitor: 0 when the object already carries the stamp, else
// stamps it and answers 1, so that a walk visits each object once.
int32_t Graph_SetVisitStamp(SketchObject* object, uint32_t value);
