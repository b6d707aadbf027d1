// The current sketch's dirty area (what its views must draw again) and the
// kind table the sketch code calls slots through.
#pragma once

#include "engine/base/geom.h"
#include "engine/model/kind_table.h"

struct ObjectKind;
struct SketchObject;

void Sketch_AddDirtyRect(const ShortRect* rect);
void Sketch_InvalidateObject(SketchObject* object);

// The kind table whose slots the sketch code calls: ObjectKindTable, or (for
// tests) a copy of it with recording slots; null restores ObjectKindTable.
void Sketch_SetKindTable(const ObjectKind* table);
// What draws a shown label: null for Label_Draw (text/labels.h), or (for
// tests) a recording function.
void Sketch_SetLabelDrawer(KindDrawFn drawer);
KindDrawFn Sketch_LabelDrawer();
