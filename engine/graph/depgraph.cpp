// Drag planning: requests travel through a queue of work records until every
// touched object knows whether it moves by the pointer, follows a leader in a
// frame, moves rigidly or only recomputes; the plan is then ordered parents
// first and turned into the motion engine's steps.
#include "engine/graph/depgraph.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/base/sparse_array.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"

namespace {

constexpr int32_t kWorkBlockRecords = 64;

enum : uint32_t {
  kMarkChildrenSeen = 0x1,
  kMarkEmitted = 0x2,
  kMarkOnStack = 0x4,  // ordering: parents of it being emitted
};

struct DragWork {
  SketchObject* object;
  DragWork* planNext;  // kNotInPlan until appended to the plan list
  DragWork* planPrev;
  DragWork* queueNext;
  DragWork* queuePrev;
  SketchObject* leader;
  int16_t frame;
  int16_t action;
  uint16_t flags;
  uint32_t marks;
  int32_t step;        // index in the step array while steps are built, else -1
  int32_t firstFrame;  // the first frame it represents (0: none), chained on
};

DragWork* const kNotInPlan = reinterpret_cast<DragWork*>(~uintptr_t{0});

// The planner's process-wide state.
struct Planner {
  int32_t mode;
  SparseArray* blocks;  // DragWork* per block of kWorkBlockRecords
  SparseArray* frames;  // FrameNode of frame i (from 1)
  int32_t* frameHeads;  // hash buckets of frames, 0 ends a bucket
  uint32_t frameMask;   // bucket count - 1
  int32_t workCount;
  int32_t frameCount;
  DragWork* queueHead;
  DragWork* queueTail;
  DragWork* planHead;
  DragWork* planTail;
  int32_t state[5];  // census of roles 0..4
  int32_t conflict;
};

Planner g_Plan{};

DragWork* Work(SketchObject* o) {
  return static_cast<DragWork*>(o->dragRecord);
}

uint16_t ParentCount(SketchObject* o) {
  uint16_t count = 0;
  if (o->parents) ObjList_GetCount(o->parents, &count);
  return count;
}

SketchObject* ParentAt(SketchObject* o, uint32_t i) {
  return static_cast<SketchObject*>(ObjList_At(o->parents, i));
}

int32_t TableRole(SketchObject* child, uint32_t i, int32_t mode) {
  if (child->type < 0 || child->type >= kCTypeCount) return kDragRoleNone;
  uint32_t slot = i < kDragRoleSlots - 1 ? i : kDragRoleSlots - 1;
  return ConstructionTypeTable[child->type].dragRoles[mode][slot];
}

// Role of the parent at position i, with the locus's rule for its path: the
// table holds only when the driver slides on that path.
int32_t RoleAt(SketchObject* child, uint32_t i, int32_t mode) {
  if (child->type == kTypeLocus && i == 1) {
    SketchObject* path = ParentAt(child, 1);
    SketchObject* driver = ParentAt(child, 2);
    if (driver && (driver->type == kTypePointOnPath || ParentAt(driver, 0) == path))
      return TableRole(child, i, mode);
    return kDragRoleCarried;
  }
  return TableRole(child, i, mode);
}

int32_t RoleOfParentIn(SketchObject* parent, SketchObject* child, int32_t mode) {
  uint16_t count = ParentCount(child);
  for (uint32_t i = 0; i < count; ++i) {
    if (ParentAt(child, i) != parent) continue;
    int32_t role = RoleAt(child, i, mode);
    if (role != kDragRoleNone) return role;
  }
  return kDragRoleNone;
}

bool Parent0IsMeasured(SketchObject* o) {
  return ParentCount(o) > 0 && RoleAt(o, 0, g_Plan.mode) == kDragRoleMeasuredSource;
}

bool IsPlanned(SketchObject* o) {
  DragWork* w = Work(o);
  return w && w->flags != kDragText;
}

// Frames. A frame is found again for an object of the same type whose
// parents after the first and whose data equal those of the frame's
// representative, when the representative is framed in the object's own
// frame. Frames are hashed by what cannot change while planning (type,
// parents after the first, data) and by the representative's present frame,
// which the planner changes only through SetFrame; a bucket keeps its frames
// in rising order, so the first that fits is the first of the old search.
struct FrameNode {
  SketchObject* rep;
  uint32_t key;
  int32_t next;     // in the bucket; 0 ends it
  int32_t repNext;  // the next frame of the same representative; 0 ends
};

FrameNode* Frame(int32_t f) {
  return static_cast<FrameNode*>(SparseArray_At(g_Plan.frames, f));
}

uint32_t Mix(uint32_t h, uintptr_t v) {
  uint64_t x = (h ^ v) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(x >> 32) ^ static_cast<uint32_t>(v >> 32);
}

uint32_t MixList(uint32_t h, ObjList list, uint32_t from) {
  if (!list) return Mix(h, 0x51);
  uint16_t n = 0;
  void** items = ObjList_Items(list, &n);
  h = Mix(h, 0x52 + n);
  for (uint32_t i = from; i < n; ++i) h = Mix(h, reinterpret_cast<uintptr_t>(items[i]));
  return h;
}

uint32_t FrameKey(SketchObject* o) {
  return MixList(MixList(Mix(0x1234567u, static_cast<uint32_t>(o->type)), o->parents, 1), o->data,
                 0);
}

uint32_t FrameBucket(uint32_t key, int32_t frame) {
  return Mix(key, static_cast<uint32_t>(frame) + 0x777u) & g_Plan.frameMask;
}

void LinkFrame(int32_t f) {
  FrameNode* node = Frame(f);
  int32_t* at = &g_Plan.frameHeads[FrameBucket(node->key, Work(node->rep)->frame)];
  while (*at && *at < f) at = &Frame(*at)->next;
  node->next = *at;
  *at = f;
}

void UnlinkFrame(int32_t f) {
  FrameNode* node = Frame(f);
  int32_t* at = &g_Plan.frameHeads[FrameBucket(node->key, Work(node->rep)->frame)];
  while (*at && *at != f) at = &Frame(*at)->next;
  if (*at) *at = node->next;
}

// Every change of a work record's frame, so that the frames it represents
// stay in the buckets of its present frame.
void SetFrame(DragWork* w, int32_t frame) {
  if (w->frame == frame) return;
  for (int32_t f = w->firstFrame; f; f = Frame(f)->repNext) UnlinkFrame(f);
  w->frame = static_cast<int16_t>(frame);
  for (int32_t f = w->firstFrame; f; f = Frame(f)->repNext) LinkFrame(f);
}

// Room for frame `count` in the buckets: at most one frame per two buckets.
bool GrowFrameBuckets(int32_t count) {
  if (g_Plan.frameHeads && static_cast<uint32_t>(count) * 2 <= g_Plan.frameMask + 1) return true;
  const uint32_t size = g_Plan.frameHeads ? (g_Plan.frameMask + 1) * 2 : 64;
  auto* heads = static_cast<int32_t*>(Mem_Alloc(size * sizeof(int32_t), kMemZero));
  if (!heads) return false;
  if (g_Plan.frameHeads) Mem_Free(g_Plan.frameHeads);
  g_Plan.frameHeads = heads;
  g_Plan.frameMask = size - 1;
  for (int32_t f = 1; f < g_Plan.frameCount; ++f) LinkFrame(f);
  return true;
}

DragWork* TakeWork(SketchObject* o) {
  if (o->dragRecord) return Work(o);
  int32_t block = g_Plan.workCount / kWorkBlockRecords;
  int32_t index = g_Plan.workCount % kWorkBlockRecords;
  auto* slot = static_cast<DragWork**>(SparseArray_At(g_Plan.blocks, block));
  if (!slot) return nullptr;
  if (!*slot) {
    *slot = static_cast<DragWork*>(Mem_Alloc(sizeof(DragWork) * kWorkBlockRecords, kMemZero));
    if (!*slot) return nullptr;
  }
  DragWork* w = *slot + index;
  w->object = o;
  w->planNext = kNotInPlan;
  w->step = -1;
  o->dragRecord = w;
  ++g_Plan.workCount;
  return w;
}

void AppendToPlan(DragWork* w) {
  w->planNext = nullptr;
  w->planPrev = g_Plan.planTail;
  if (g_Plan.planTail)
    g_Plan.planTail->planNext = w;
  else
    g_Plan.planHead = w;
  g_Plan.planTail = w;
}

void AppendToQueue(DragWork* w) {
  w->queueNext = nullptr;
  w->queuePrev = g_Plan.queueTail;
  if (g_Plan.queueTail)
    g_Plan.queueTail->queueNext = w;
  else
    g_Plan.queueHead = w;
  g_Plan.queueTail = w;
}

DragWork* TakeQueueHead() {
  DragWork* w = g_Plan.queueHead;
  if (!w) return nullptr;
  g_Plan.queueHead = w->queueNext;
  if (g_Plan.queueHead)
    g_Plan.queueHead->queuePrev = nullptr;
  else
    g_Plan.queueTail = nullptr;
  w->queueNext = w->queuePrev = nullptr;
  return w;
}

bool HasCarriedParent(SketchObject* o) {
  int32_t count = ParentCount(o);
  if (o->type == kTypeLocus && count > 0) --count;  // as the census counts
  for (int32_t i = 0; i < count; ++i)
    if (RoleAt(o, static_cast<uint32_t>(i), g_Plan.mode) == kDragRoleCarried) return true;
  return false;
}

// An object that has already moved rigidly in the pointer's frame with all
// it needs requested, and that a move by the pointer would only send down the
// same rigid move again (it has carried parents, or it is a text of measured
// sources). Taking the request again would re-request every ancestor, which
// makes a long carried chain quadratic; the outcome is the same.
bool SettledRigid(SketchObject* x) {
  DragWork* w = Work(x);
  if ((w->flags & (kDragRigid | kDragComplete)) != (kDragRigid | kDragComplete)) return false;
  if (w->frame != 0 || w->leader || w->planNext == kNotInPlan) return false;
  return HasCarriedParent(x) || Parent0IsMeasured(x);
}

uint32_t ActionBit(int32_t action) {
  static const uint32_t kBits[] = {0, 8, 2, 1, 16, 0};
  return action >= 0 && action <= 5 ? kBits[action] : 0;
}

}  // namespace

int DepGraph_Enqueue(SketchObject* x, SketchObject* y, int32_t action, int32_t frame) {
  DragWork* w = Work(x);
  if (!w) {
    w = TakeWork(x);
    if (!w) return 0;
    if (action == 5) {
      if (Parent0IsMeasured(x))
        w->flags = kDragText;
      else
        action = 1;
    }
  }
  int32_t pending = w->action;
  if (pending == 5) {
    w->action = static_cast<int16_t>(action);
    if (frame >= 0) SetFrame(w, frame);
    return 1;
  }
  if (action == pending && frame == w->frame) return 1;
  if (action == 1 && (w->flags & kDragPointer)) return 1;
  if (action == 1 && pending == 0 && SettledRigid(x)) return 1;
  if (pending == 0) {
    AppendToQueue(w);
    w->action = static_cast<int16_t>(action);
    if (frame >= 0) SetFrame(w, frame);
    return 1;
  }
  DragWork* other = y ? Work(y) : nullptr;
  if (action == 3 && (w->flags & kDragFramed) && other && other->frame == w->frame) {
    if (other->flags & kDragFramed) return 1;
    if (!(w->flags & kDragPointer)) action = 2;
  }
  uint32_t pair = ActionBit(pending) | ActionBit(action);
  if (pair == 3 && (frame < 0 || frame == w->frame)) {
    action = 2;
  } else if ((pair & 1) && (pair & (2 | 8))) {
    action = 4;
    frame = 0;
  }
  if (action < pending) return 1;
  w->action = static_cast<int16_t>(action);
  if (frame >= 0) SetFrame(w, frame);
  return 1;
}

int DepGraph_EnqueueParents(SketchObject* o, uint32_t mask, int32_t action, int32_t frame,
                            int32_t complete) {
  uint16_t count = ParentCount(o);
  for (int32_t i = count - 1; i >= 0; --i) {
    SketchObject* p = ParentAt(o, static_cast<uint32_t>(i));
    if (!p) continue;
    int32_t role = RoleAt(o, static_cast<uint32_t>(i), g_Plan.mode);
    if (role < 0 || role > 31 || !(mask & (1u << role))) continue;
    if (role == kDragRoleMeasuredSource) {
      if (p->kind == kKindCalculation && (!p->dragRecord || p->type == kTypeFree)) continue;
      if (!p->dragRecord && (o->kind == kKindCalculation || !complete)) continue;
    } else if (role == kDragRoleValueInput) {
      if (!complete && !p->dragRecord) continue;
    }
    if (action == 2) {
      DragWork* pw = TakeWork(p);
      if (!pw) return 0;
      pw->leader = o;
    }
    if (!DepGraph_Enqueue(p, nullptr, action, frame)) return 0;
  }
  return 1;
}

void DepGraph_Census(SketchObject* o) {
  DragWork* w = Work(o);
  int32_t exists[5] = {0, 0, 0, 0, 0};
  int32_t planned[5] = {0, 0, 0, 0, 0};
  g_Plan.conflict = 0;
  int32_t count = ParentCount(o);
  if (o->type == kTypeLocus && count > 0) --count;  // the traced object ends its chain
  for (int32_t i = count - 1; i >= 0; --i) {
    SketchObject* p = ParentAt(o, static_cast<uint32_t>(i));
    if (!p) continue;
    int32_t role = RoleAt(o, static_cast<uint32_t>(i), g_Plan.mode);
    if (role < 0 || role > 4) continue;
    exists[role] = 1;
    if (!IsPlanned(p)) {
      planned[role] |= 2;  // some not planned
      continue;
    }
    planned[role] |= 1;
    DragWork* pw = Work(p);
    if (role == kDragRolePreImage) {
      if (pw->leader != o) g_Plan.conflict = 1;
    } else if (role != kDragRoleValueInput) {
      if (pw->frame != w->frame) g_Plan.conflict = 1;
    }
  }
  for (int r = 0; r < 5; ++r) {
    if (!exists[r])
      g_Plan.state[r] = 0;
    else if (planned[r] == 2)
      g_Plan.state[r] = 1;
    else if (planned[r] == 1)
      g_Plan.state[r] = 3;
    else
      g_Plan.state[r] = 2;
  }
}

namespace {

const int32_t* S = g_Plan.state;

uint32_t Bits(std::initializer_list<int32_t> roles) {
  uint32_t mask = 0;
  for (int32_t r : roles) mask |= 1u << r;
  return mask;
}

uint32_t WidenMask(uint32_t mask, int32_t* complete) {
  if (S[2] >= 2) mask |= Bits({1, 2, 3});
  if ((S[1] >= 2 && g_Plan.conflict) || S[3] >= 2) mask |= Bits({1, 3});
  if (S[4] >= 2) mask |= Bits({1, 3, 4});
  *complete = S[2] != 1 && S[3] != 1 && S[4] != 1 && S[4] != 2;
  return mask;
}

bool S4Settled() {
  return S[4] == 0 || S[4] == 3;
}

int EnqueueCarried(SketchObject* o) {
  int32_t complete = 0;
  uint32_t mask = WidenMask(Bits({0, 5}), &complete);
  if (complete && S4Settled()) Work(o)->flags |= kDragComplete;
  return DepGraph_EnqueueParents(o, mask, 1, -1, complete);
}

// The first parent in the pre-image role.
SketchObject* PreImage(SketchObject* o) {
  uint16_t count = ParentCount(o);
  for (uint32_t i = 0; i < count; ++i)
    if (RoleAt(o, i, g_Plan.mode) == kDragRolePreImage) return ParentAt(o, i);
  return nullptr;
}

int MoveRigidly(SketchObject* o) {
  DragWork* w = Work(o);
  if ((w->flags & kDragFramed) && w->leader)
    if (!DepGraph_Enqueue(w->leader, nullptr, 4, 0)) return 0;
  SetFrame(w, 0);
  w->leader = nullptr;
  w->flags = static_cast<uint16_t>((w->flags & kDragText) | kDragRigid);
  if (!DepGraph_EnqueueParents(o, Bits({0, 5}), 1, 0, 0)) return 0;
  return EnqueueCarried(o);
}

}  // namespace

int32_t DepGraph_FrameFor(SketchObject* o);

namespace {

int MoveByPointer(SketchObject* o) {
  DragWork* w = Work(o);
  if (Parent0IsMeasured(o)) {
    if (!DepGraph_EnqueueParents(o, Bits({5}), 1, 0, 0)) return 0;
    return MoveRigidly(o);
  }
  if (S[2] >= 2 || S[3] >= 2 || S[4] >= 2) return MoveRigidly(o);
  if (S[0] != 0) {
    if (!DepGraph_EnqueueParents(o, Bits({0}), 1, 0, 0)) return 0;
    return MoveRigidly(o);
  }
  SketchObject* pre = PreImage(o);
  if (S[1] == 2 || (S[1] == 3 && pre && Work(pre)->leader != o)) return MoveRigidly(o);
  if (w->leader) {
    if (!DepGraph_Enqueue(w->leader, nullptr, 4, 0)) return 0;
    w->leader = nullptr;
  }
  w->flags = S[2] + S[3] + S[4] == 0 ? 0x3A : 0x1A;
  SetFrame(w, 0);
  if (S[1] == 0) {
    w->flags |= kDragMoved;
    return 1;
  }
  int32_t f = DepGraph_FrameFor(o);
  if (f == 0 || !pre) return f != 0;
  if (S[1] == 3 && Work(pre)->frame == f) return 1;
  DragWork* pw = TakeWork(pre);
  if (!pw) return 0;
  SetFrame(pw, f);
  pw->leader = o;
  return DepGraph_EnqueueParents(o, Bits({1}), 2, f, 0);
}

int Follow(SketchObject* o) {
  DragWork* w = Work(o);
  if (!g_Plan.conflict && S[0] == 0 && S[1] == 0 && S[2] <= 1 && S[3] <= 1 && S[4] <= 1) {
    w->flags |= kDragFramed;
    if (!Parent0IsMeasured(o)) {
      w->flags |= kDragMoved;
      return 1;
    }
    return DepGraph_EnqueueParents(o, Bits({5}), 2, w->frame, 0);
  }
  if (S[3] >= 2 || (S[2] >= 2 && S[1] != 0) || g_Plan.conflict) return MoveRigidly(o);
  w->flags = w->frame == 0 ? 0x12 : 0x02;
  if (!DepGraph_EnqueueParents(o, Bits({0}), 2, w->frame, 0)) return 0;
  if (S[1] == 1) {
    int32_t f = DepGraph_FrameFor(o);
    if (f == 0) return 0;
    if (!DepGraph_EnqueueParents(o, Bits({1}), 2, f, 0)) return 0;
    w->marks &= ~kMarkChildrenSeen;
  }
  if (S[2] >= 2) {
    if (!DepGraph_EnqueueParents(o, Bits({2, 3}), 2, w->frame, 0)) return 0;
    if (w->frame == 0 && S4Settled()) w->flags |= kDragComplete;
  } else if (S[2] == 0 && S[3] == 0 && S4Settled() && w->frame == 0) {
    w->flags |= kDragComplete;
  }
  if (S[4] >= 2) return DepGraph_EnqueueParents(o, Bits({4}), 2, w->frame, 0);
  return 1;
}

int Recheck(SketchObject* o) {
  DragWork* w = Work(o);
  if (w->flags & kDragFramed) {
    if (S[2] >= 2 || S[3] >= 2 || S[4] >= 2) return MoveRigidly(o);
    if (S[0] != 0) {
      uint16_t count = ParentCount(o);
      for (uint32_t i = 0; i < count; ++i) {
        if (RoleAt(o, i, g_Plan.mode) != kDragRoleCarried) continue;
        DragWork* pw = Work(ParentAt(o, i));
        if (!pw || pw->frame != w->frame || !(pw->flags & kDragFramed)) return MoveRigidly(o);
      }
    }
    if (S[1] != 0) {
      int32_t f = DepGraph_FrameFor(o);
      if (f == 0) return 0;
      SketchObject* pre = PreImage(o);
      DragWork* pw = pre ? Work(pre) : nullptr;
      if (!pw || pw->frame != f) return MoveRigidly(o);
    }
  } else if ((w->flags & kDragRigid) && !(w->flags & kDragComplete)) {
    if (!EnqueueCarried(o)) return 0;
  }
  if ((w->flags & kDragText) && !(w->flags & kDragExamined)) w->marks &= ~kMarkChildrenSeen;
  w->flags |= kDragExamined;
  return 1;
}

bool ListsEqualFrom(ObjList a, ObjList b, uint32_t from) {
  if (!a || !b) return a == b;
  uint16_t na = 0, nb = 0;
  void** ia = ObjList_Items(a, &na);
  void** ib = ObjList_Items(b, &nb);
  if (na != nb) return false;
  for (uint32_t i = from; i < na; ++i)
    if (ia[i] != ib[i]) return false;
  return true;
}

int ReexamineChildren(SketchObject* o) {
  DragWork* w = Work(o);
  uint16_t count = 0;
  if (o->children) ObjList_GetCount(o->children, &count);
  for (int32_t i = count - 1; i >= 0; --i) {
    auto* c = static_cast<SketchObject*>(ObjList_At(o->children, static_cast<uint32_t>(i)));
    if (!c) continue;
    int32_t role = RoleOfParentIn(o, c, g_Plan.mode);
    if (role == kDragRoleNone) continue;
    if (!DepGraph_Enqueue(c, o, 3, role == kDragRoleCarried ? w->frame : -1)) return 0;
  }
  w->marks |= kMarkChildrenSeen;
  return 1;
}

}  // namespace

namespace {
bool g_FrameScan = false;
}  // namespace

void DepGraph_UseFrameScan(int on) {
  g_FrameScan = on != 0;
}

int32_t DepGraph_FrameFor(SketchObject* o) {
  DragWork* w = Work(o);
  const uint32_t key = FrameKey(o);
  if (g_FrameScan) {
    for (int32_t f = 1; f < g_Plan.frameCount; ++f) {
      SketchObject* r = Frame(f)->rep;
      DragWork* rw = Work(r);
      if (rw->frame != w->frame || !(rw->flags & kDragFramed) || r->type != o->type) continue;
      if (ListsEqualFrom(r->parents, o->parents, 1) && ListsEqualFrom(r->data, o->data, 0))
        return f;
    }
  } else if (g_Plan.frameHeads) {
    for (int32_t f = g_Plan.frameHeads[FrameBucket(key, w->frame)]; f; f = Frame(f)->next) {
      const FrameNode* node = Frame(f);
      SketchObject* r = node->rep;
      DragWork* rw = Work(r);
      if (node->key != key || rw->frame != w->frame || !(rw->flags & kDragFramed) ||
          r->type != o->type)
        continue;
      if (ListsEqualFrom(r->parents, o->parents, 1) && ListsEqualFrom(r->data, o->data, 0))
        return f;
    }
  }
  const int32_t f = g_Plan.frameCount;
  FrameNode* node = Frame(f);
  if (!node || f > INT16_MAX || !GrowFrameBuckets(f + 1)) return 0;
  *node = FrameNode{o, key, 0, 0};
  // Chained last among the representative's frames: SetFrame walks them all.
  int32_t* at = &w->firstFrame;
  while (*at) at = &Frame(*at)->repNext;
  *at = f;
  ++g_Plan.frameCount;
  LinkFrame(f);
  return f;
}

int DepGraph_Process(SketchObject* o, int32_t action) {
  DragWork* w = Work(o);
  if (w->planNext == kNotInPlan) {
    AppendToPlan(w);
    if (action != 5) w->flags |= kDragExamined;
  }
  DepGraph_Census(o);
  int ok = 1;
  switch (action) {
    case 1:
      ok = MoveByPointer(o);
      break;
    case 2:
      ok = Follow(o);
      break;
    case 3:
      ok = Recheck(o);
      break;
    case 4:
      ok = MoveRigidly(o);
      break;
    default:
      break;
  }
  if (!ok) return 0;
  if (w->flags == kDragText || (w->marks & kMarkChildrenSeen)) return 1;
  if (o->type == kTypeFree && o->kind == kKindCalculation) return 1;
  return ReexamineChildren(o);
}

int DepGraph_RunQueue() {
  while (DragWork* w = TakeQueueHead()) {
    int32_t action = w->action;
    w->action = 0;
    if (!DepGraph_Process(w->object, action)) return 0;
  }
  return 1;
}

namespace {

// A growable stack of objects on the engine's heap.
struct ObjStack {
  SketchObject** items = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
};

int Stack_Push(ObjStack* s, SketchObject* o) {
  if (s->count == s->capacity) {
    uint32_t capacity = s->capacity ? s->capacity * 2 : 64;
    void* block = s->items;
    if (!block) {
      block = Mem_Alloc(capacity * sizeof(SketchObject*), 0);
      if (!block) return 0;
    } else if (!Mem_Realloc(&block, capacity * sizeof(SketchObject*), 0)) {
      return 0;
    }
    s->items = static_cast<SketchObject**>(block);
    s->capacity = capacity;
  }
  s->items[s->count++] = o;
  return 1;
}

void Stack_Free(ObjStack* s) {
  if (s->items) Mem_Free(s->items);
  *s = ObjStack{};
}

bool BlocksEmission(SketchObject* parent) {
  DragWork* pw = parent ? Work(parent) : nullptr;
  return pw && pw->flags != kDragText && !(pw->marks & (kMarkEmitted | kMarkOnStack));
}

// The first parent that has to be emitted before o, or null.
SketchObject* PendingParent(SketchObject* o) {
  uint16_t count = ParentCount(o);
  for (uint32_t i = 0; i < count; ++i) {
    SketchObject* p = ParentAt(o, i);
    if (BlocksEmission(p)) return p;
  }
  return nullptr;
}

// Emits in plan-list order, each object after its planned parents. The
// parents of a blocked object are emitted first by a walk with its own stack
// (rather than going round the plan list again), so that a long chain planned
// child first orders in linear time. An object on the walk's stack does not
// block, which breaks any cycle.
DragPlanEntry* OrderPlan(int32_t* counted) {
  *counted = 0;
  auto* plan = static_cast<DragPlanEntry*>(
      Mem_Alloc(sizeof(DragPlanEntry) * (static_cast<size_t>(g_Plan.workCount) + 1), kMemZero));
  if (!plan) return nullptr;
  ObjStack stack;
  int32_t n = 0;
  for (DragWork* w = g_Plan.planHead; w; w = w->planNext) {
    if (w->marks & kMarkEmitted) continue;
    if (!Stack_Push(&stack, w->object)) {
      Stack_Free(&stack);
      Mem_Free(plan);
      return nullptr;
    }
    w->marks |= kMarkOnStack;
    while (stack.count) {
      SketchObject* top = stack.items[stack.count - 1];
      if (SketchObject* p = PendingParent(top)) {
        if (!Stack_Push(&stack, p)) {
          Stack_Free(&stack);
          Mem_Free(plan);
          return nullptr;
        }
        Work(p)->marks |= kMarkOnStack;
        continue;
      }
      --stack.count;
      DragWork* tw = Work(top);
      tw->marks = (tw->marks & ~kMarkOnStack) | kMarkEmitted;
      plan[n].object = top;
      plan[n].flags = tw->flags;
      if (tw->flags & (kDragFramed | kDragMoved | kDragPointer | kDragText)) ++*counted;
      ++n;
    }
  }
  Stack_Free(&stack);
  plan[n].object = nullptr;
  return plan;
}

DragEntry* BuildSteps(DragPlanEntry* plan, int32_t counted) {
  auto* steps = static_cast<DragEntry*>(
      Mem_Alloc(sizeof(DragEntry) * (static_cast<size_t>(counted) + 1), kMemZero));
  if (!steps) return nullptr;
  int32_t last = -1;
  for (int32_t i = 0; plan[i].object; ++i) {
    if (plan[i].flags & kDragText) {
      plan[i].flags = kDragTextStep;
      Work(plan[i].object)->flags = kDragTextStep;
    }
    last = i;
  }
  int32_t n = 0;
  for (int32_t i = last; i >= 0 && n < counted; --i) {
    SketchObject* o = plan[i].object;
    DragWork* w = Work(o);
    if (!(w->flags & (kDragFramed | kDragMoved | kDragPointer))) continue;
    DragEntry* step = &steps[n];
    step->object = o;
    step->flags = static_cast<int16_t>(w->flags);
    step->leaderStep = -1;
    w->step = n;
    if (!(w->flags & kDragPointer)) {
      // The nearest earlier step whose object is a child of this one.
      int32_t leader = -1;
      uint16_t count = 0;
      if (o->children) ObjList_GetCount(o->children, &count);
      for (uint32_t c = 0; c < count; ++c) {
        auto* child = static_cast<SketchObject*>(ObjList_At(o->children, c));
        DragWork* cw = child ? Work(child) : nullptr;
        if (cw && cw->step >= 0 && cw->step < n && cw->step > leader) leader = cw->step;
      }
      if (leader >= 0) {
        step->leaderStep = static_cast<int16_t>(leader);
        ++steps[leader].followers;
        step->through = Work(steps[leader].object)->frame != w->frame ? 1 : 0;
      }
    }
    ++n;
  }
  steps[n].object = nullptr;
  return steps;
}

// Removes steps that neither move their object nor lead a step that stays.
// Leaders stand before their followers, so one backward pass settles every
// step after all of its followers.
void PruneSteps(DragEntry* steps) {
  int32_t n = 0;
  while (steps[n].object) ++n;
  bool removedAny = false;
  for (int32_t i = n - 1; i >= 0; --i) {
    if (steps[i].followers != 0 || (steps[i].flags & kDragMoved)) continue;
    if (steps[i].leaderStep >= 0) --steps[steps[i].leaderStep].followers;
    steps[i].object = nullptr;  // removed
    removedAny = true;
  }
  if (!removedAny) return;
  // New index of each kept step, in the (now unused) followers-free slot of
  // params[0]; restored below.
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) steps[i].params[0] = steps[i].object ? kept++ : -1;
  kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!steps[i].object) continue;
    DragEntry e = steps[i];
    if (e.leaderStep >= 0) e.leaderStep = static_cast<int16_t>(steps[e.leaderStep].params[0]);
    e.params[0] = 0;
    steps[kept++] = e;
  }
  std::memset(&steps[kept], 0, sizeof(DragEntry));
}

void CleanUp() {
  while (DragWork* w = TakeQueueHead()) {
    if (w->planNext == kNotInPlan) AppendToPlan(w);
  }
  for (DragWork* w = g_Plan.planHead; w; w = w->planNext) w->object->dragRecord = nullptr;
  if (g_Plan.blocks) {
    int32_t blocks = (g_Plan.workCount + kWorkBlockRecords - 1) / kWorkBlockRecords;
    for (int32_t b = 0; b < blocks; ++b) {
      auto* slot = static_cast<DragWork**>(SparseArray_At(g_Plan.blocks, b));
      if (slot && *slot) Mem_Free(*slot);
    }
    SparseArray_Free(g_Plan.blocks);
  }
  if (g_Plan.frames) SparseArray_Free(g_Plan.frames);
  if (g_Plan.frameHeads) Mem_Free(g_Plan.frameHeads);
  g_Plan = Planner{};
}

}  // namespace

int DepGraph_PlanDrag(SketchObject* first, int32_t mode, DragEntry** outSteps,
                      DragPlanEntry** outPlan) {
  *outSteps = nullptr;
  *outPlan = nullptr;
  g_Plan = Planner{};
  g_Plan.mode = mode >= 0 && mode < kDragModeCount ? mode : kDragModeTranslate;
  g_Plan.blocks = SparseArray_Create(sizeof(DragWork*), 16, 8, 0);
  g_Plan.frames = SparseArray_Create(sizeof(FrameNode), 50, 50, 0);
  g_Plan.frameCount = 1;
  int ok = g_Plan.blocks && g_Plan.frames;
  for (SketchObject* o = first; ok && o; o = o->scratch) ok = DepGraph_Enqueue(o, nullptr, 5, 0);
  if (ok) ok = DepGraph_RunQueue();
  DragPlanEntry* plan = nullptr;
  DragEntry* steps = nullptr;
  int32_t counted = 0;
  if (ok) ok = (plan = OrderPlan(&counted)) != nullptr;
  if (ok) ok = (steps = BuildSteps(plan, counted)) != nullptr;
  if (ok) PruneSteps(steps);
  CleanUp();
  if (!ok) {
    if (plan) Mem_Free(plan);
    return 0;
  }
  *outSteps = steps;
  *outPlan = plan;
  return 1;
}

int32_t DepGraph_RoleOfParent(SketchObject* parent, SketchObject* child) {
  return RoleOfParentIn(parent, child, g_Plan.mode);
}

namespace {

uintptr_t MarkOf(SketchObject* o) {
  return reinterpret_cast<uintptr_t>(o->dragRecord);
}
void SetMark(SketchObject* o, uintptr_t mark) {
  o->dragRecord = reinterpret_cast<void*>(mark);
}

// Marks every dependant of o not yet marked as one; *count counts objects
// that had no mark. With `marked`, those are also pushed on it, in the order
// marked. 0 when a stack could not grow.
int MarkDependents(SketchObject* o, int32_t* count, ObjStack* stack, ObjStack* marked) {
  stack->count = 0;
  if (!Stack_Push(stack, o)) return 0;
  while (stack->count) {
    SketchObject* top = stack->items[--stack->count];
    uint16_t n = 0;
    if (top->children) ObjList_GetCount(top->children, &n);
    for (int32_t i = n - 1; i >= 0; --i) {
      auto* c = static_cast<SketchObject*>(ObjList_At(top->children, static_cast<uint32_t>(i)));
      if (!c || (MarkOf(c) & kRecomputeEntryChanged)) continue;
      if (RoleOfParentIn(top, c, kDragModeTranslate) == kDragRoleNone) continue;
      if (MarkOf(c) == 0) {
        ++*count;
        if (marked && !Stack_Push(marked, c)) return 0;
      }
      SetMark(c, MarkOf(c) | kRecomputeEntryChanged);
      if (!Stack_Push(stack, c)) return 0;
    }
  }
  return 1;
}

constexpr uintptr_t kChainMark = kRecomputeEntryBoundsOnly | 0x8;

}  // namespace

int DepGraph_ListDependentsByScan(SketchObject* first, RecomputeEntry** outEntries) {
  *outEntries = nullptr;
  int32_t count = 0;
  ObjStack stack;
  int ok = 1;
  for (SketchObject* o = first; o; o = o->scratch) {
    if (MarkOf(o) == 0) ++count;
    SetMark(o, MarkOf(o) | kChainMark);
    if (ok) ok = MarkDependents(o, &count, &stack, nullptr);
  }
  Stack_Free(&stack);
  RecomputeEntry* entries = nullptr;
  if (ok)
    entries = static_cast<RecomputeEntry*>(
        Mem_Alloc(sizeof(RecomputeEntry) * (static_cast<size_t>(count) + 1), kMemZero));
  // Walk the whole sketch in construction order from its first object: the
  // marks are cleared everywhere, also when the array could not be had.
  SketchObject* start = g_CurrentSketch ? g_CurrentSketch->firstObject : nullptr;
  int32_t n = 0;
  for (SketchObject* o = start; o; o = o->next) {
    uintptr_t mark = MarkOf(o);
    if (!mark) continue;
    if (entries && n < count) {
      entries[n].object = o;
      entries[n].flags = static_cast<uint16_t>(mark);
      ++n;
    }
    SetMark(o, 0);
  }
  if (!entries) return 0;
  entries[n].object = nullptr;
  *outEntries = entries;
  return 1;
}

int DepGraph_ListDependents(SketchObject* first, RecomputeEntry** outEntries) {
  *outEntries = nullptr;
  int32_t count = 0;
  ObjStack stack;
  ObjStack marked;
  int ok = 1;
  for (SketchObject* o = first; o; o = o->scratch) {
    if (MarkOf(o) == 0) {
      ++count;
      if (ok) ok = Stack_Push(&marked, o);
    }
    SetMark(o, MarkOf(o) | kChainMark);
    if (ok) ok = MarkDependents(o, &count, &stack, &marked);
  }
  Stack_Free(&stack);
  if (!ok) {
    // What was marked is not all known: a walk of the sketch clears the
    // marks.
    Stack_Free(&marked);
    SketchObject* start = g_CurrentSketch ? g_CurrentSketch->firstObject : nullptr;
    for (SketchObject* o = start; o; o = o->next) SetMark(o, 0);
    for (SketchObject* o = first; o; o = o->scratch) SetMark(o, 0);
    return 0;
  }
  auto* entries = static_cast<RecomputeEntry*>(
      Mem_Alloc(sizeof(RecomputeEntry) * (static_cast<size_t>(count) + 1), kMemZero));
  // In construction order: the order numbers of the sketch list.
  SketchObject** items = marked.items;
  const uint32_t m = marked.count;
  bool sorted = true;
  for (uint32_t i = 1; i < m && sorted; ++i) sorted = Obj_IsBefore(items[i - 1], items[i]);
  if (!sorted) {
    std::sort(items, items + m,
              [](const SketchObject* a, const SketchObject* b) { return a->order < b->order; });
  }
  int32_t n = 0;
  for (uint32_t i = 0; i < m; ++i) {
    SketchObject* o = items[i];
    if (entries && n < count && Obj_IsInSketch(o)) {
      entries[n].object = o;
      entries[n].flags = static_cast<uint16_t>(MarkOf(o));
      ++n;
    }
    SetMark(o, 0);
  }
  Stack_Free(&marked);
  if (!entries) return 0;
  entries[n].object = nullptr;
  *outEntries = entries;
  return 1;
}
