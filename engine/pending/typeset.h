// Typeset expressions and construction descriptions: the markup of a
// calculation's or function's expression, laid out as mathematics.
#pragma once

struct SketchObject;
struct MarkupNode;

// The typeset expression of the object with its variable mode, parents and
// expression, without its name; null when it cannot be made. Not written
// yet: an empty slot.
MarkupNode* Markup_TypesetExpression(SketchObject* object);
