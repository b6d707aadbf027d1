// The Properties sheet: its pages and the objects they apply to.
#pragma once

#include <cstdint>

// The Properties command and the query the command states make of its
// pages; the Properties sheet is not written yet. Its label page is taken
// to apply to every object that can carry a label.
struct SketchObject;

// Executor: the Properties of the selected object.
int32_t PropSheet_RunCommand(int32_t argument);
// Runs the Properties of the object opened at a page (1: the label page);
// 1 for OK, 0 for Cancel.
int32_t PropSheet_Run(SketchObject* object, int32_t page);
// 1 when the page of that type applies to the object.
int32_t PropSheet_PageApplies(SketchObject* object, int32_t pageType);
