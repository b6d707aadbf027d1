// Object lists for test fixtures: a list of objects, and a data list of
// doubles (two cells each, as the kinds store them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "engine/base/objlist.h"

struct SketchObject;

inline ObjList TestObjectList(std::initializer_list<SketchObject*> objects) {
  ObjList list = 0;
  if (objects.size() == 0) return 0;
  EXPECT_TRUE(ObjList_New(static_cast<uint32_t>(objects.size()), 0, &list));
  for (SketchObject* o : objects) EXPECT_TRUE(ObjList_Append(&list, o));
  return list;
}

inline ObjList TestDoubleList(std::initializer_list<double> values) {
  ObjList list = 0;
  for (double v : values) {
    ObjList_AppendWord(&list, 0);
    ObjList_AppendWord(&list, 0);
    uint16_t count;
    ObjList_GetCount(list, &count);
    ObjList_SetDouble(list, count - 2u, v);
  }
  return list;
}
