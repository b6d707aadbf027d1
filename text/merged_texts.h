// Merged texts and value references: a merged text (types 77 and 90, class
// 56) is a text box whose caption holds reference nodes, each showing one
// value of one of its parents live. This module owns the reference nodes,
// the merged text's table of references and their refresh, the compute
// functions of the two types, the building of a merged text's tree (a row
// of references, or a typed template whose {n} and {n.m} tags become
// references) and the flattening of caption trees into plain copies.
//
// Rules:
// - A reference node is an alternatives node whose user word is
//   n | m << 16: n the 1-based index of the referenced parent, m its value
//   index. It shows one alternative, the value's current markup; one that
//   shows none is filled at the next update. Nodes cannot be cloned, so a
//   copy of a merged text's tree goes through Caption_FlattenTree.
// - The table of references is the text's value-node list, four words per
//   reference: the referenced object, the value index, the node and the
//   update stamp (the object's change counter when the node was filled).
//   It is built whenever the value-node list is (TextBox_BuildValueNodes).
// - A value that cannot be had (out of memory) leaves the old one shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/objlist.h"
#include "engine/base/text_style.h"

struct MarkupNode;
struct SketchObject;

// Words of one reference in the table.
constexpr int32_t kReferenceWords = 4;

// 1 for a merged text (either type).
int32_t Merged_IsMergedText(const SketchObject* object);

// ------------------------------------------------------ reference nodes

// A reference node for value m of the object, referenced as parent n,
// showing nothing yet; null when the object's kind gives no values, has no
// value m, or out of memory.
MarkupNode* Merged_NewReferenceNode(SketchObject* object, int32_t n, int32_t m);
// The tag of a reference, "{n.m}" ("{n}" for m 0; without the braces when
// not asked), written into buffer (at least 24 bytes) with a NUL; its length.
int32_t Merged_ReferenceTag(char* buffer, int32_t n, int32_t m, int32_t braces);

// ------------------------------------------------- the table of references

// Words the table of the object's caption needs (4 per reference node whose
// n names one of its parents).
int32_t Merged_CountReferences(SketchObject* object);
// Fills the table (sized by Merged_CountReferences) from the caption; every
// counted node shows nothing until the next update.
void Merged_FillReferenceTable(SketchObject* object);
// The values whose objects ask for it when texts are reset are emptied; the
// text is pending.
void Merged_ResetReferences(SketchObject* object);
// Fills every empty node and, with force, every node whose object changed
// since it was filled (or was not filled by the last forced update); lays
// the text out again when a node was filled.
void Merged_UpdateReferences(SketchObject* object, int32_t force);

// Compute functions: the merged text (type 77) and the text merged to a
// point (type 90: its box centred on the point).
void Merged_ComputeText(SketchObject* object, SketchObject** parents);
void Merged_ComputeAtPoint(SketchObject* object, SketchObject** parents);

// ------------------------------------------------------ building a text

// A row of one reference per object of the list (value 0 of object i as
// parent i + 1); the first caption among them gives *position (its box's
// top-left) and *style. Null when an object gives no values or out of memory.
MarkupNode* Merged_BuildRow(ObjList list, ShortPoint* position, TextStyle* style);
// When the first object of the list is a caption whose plain text begins
// with "=" and holds the tag {1}, that caption is a template: its text with
// every tag {n} or {n.m} of the other objects made a reference and the "="
// dropped becomes *tree, in the caption's style at its place. The template
// and the objects no tag names leave the list, the others are numbered in
// list order. 0 template used, 1 no template, 2 failure (out of memory, or
// a text that cannot be read back).
enum : int32_t {
  kTemplateUsed = 0,
  kTemplateNone = 1,
  kTemplateFailed = 2,
};
int32_t Merged_TryTypedTemplate(ObjList* list, MarkupNode** tree, ShortPoint* position,
                                TextStyle* style);
// The markup text (or, with plain, the plain text) of the tree into buffer
// (counted only when null). With list, the tags {n} and {n.m} of the
// list's objects (after the first) become reference nodes, renumbered in
// list order; *referenced (list count entries) gets for each object its new
// number, 0 for one no tag names. Answers the length.
size_t Merged_SerialiseWithReferences(MarkupNode* tree, char* buffer, int32_t plain, ObjList list,
                                      int32_t* referenced);

// ------------------------------------------------------------- queries

// 1 when the caption is more than its references side by side (typed
// text or a structure of a template).
int32_t Caption_HasCustomTemplate(SketchObject* object);
// The one measurement or function a merged text shows (through merged
// texts merged into it); 0 when there is none or more than one.
int32_t Caption_FindSoleValueSource(SketchObject* object, SketchObject** source);
// A plain copy of the tree: every alternatives node becomes the tree it
// shows, with dropFonts style runs lose their fonts and sizes, with oneRow
// paragraphs become rows. Null when out of memory.
MarkupNode* Caption_FlattenTree(MarkupNode* tree, int32_t dropFonts, int32_t oneRow);
