#include "engine/base/idle.h"

#include <gtest/gtest.h>

#include "tests/support/fake_host.h"

#include <string>
#include <vector>

namespace {

// A task that logs its runs and keeps running for `runs` calls.
struct Probe {
  IdleTask task;  // first member: the callback finds the probe from it
  std::string name;
  int runs = 1000;
  std::vector<std::string>* log = nullptr;
  void (*action)(Probe*) = nullptr;  // done inside the callback
};

std::vector<std::string> g_log;

int32_t ProbeStep(IdleTask* task, int32_t finishing) {
  auto* probe = reinterpret_cast<Probe*>(task);
  g_log.push_back(probe->name + (finishing ? "!" : ""));
  const int32_t keep = --probe->runs > 0;
  if (probe->action) probe->action(probe);  // may free the probe
  return keep;
}

Probe* Make(std::vector<Probe>& probes, const char* name) {
  Probe p;
  p.task = {nullptr, nullptr, 0, 0};
  p.name = name;
  probes.push_back(p);
  return &probes.back();
}

std::vector<std::string> ListOrder() {
  std::vector<std::string> names;
  for (const IdleTask* t = Idle_FirstTask(); t; t = t->next) {
    names.push_back(reinterpret_cast<const Probe*>(t)->name);
  }
  return names;
}

class IdleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    probes.reserve(16);  // stable addresses
  }
  // The probes die with the test: the list must not outlive them.
  void TearDown() override { Idle_ResetForTests(); }
  Probe* Add(const char* name, int32_t priority) {
    Probe* p = Make(probes, name);
    Idle_AddTask(&p->task, ProbeStep, priority);
    return p;
  }
  std::vector<Probe> probes;
};

TEST_F(IdleTest, InsertionKeepsZeroFirstThenDecreasingPriorityNewestFirst) {
  Add("a5", 5);
  Add("b0", 0);
  Add("c20", 20);
  Add("d5", 5);
  Add("e0", 0);
  Add("f20", 20);
  Add("g10", 10);
  EXPECT_EQ(ListOrder(), (std::vector<std::string>{"e0", "b0", "f20", "c20", "g10", "d5", "a5"}));
}

TEST_F(IdleTest, PassRunsPriorityZeroAndOnlyTheHighestActiveLevel) {
  Probe* p0 = Add("p0", 0);
  Add("low", 5);
  Probe* high = Add("high", 20);
  EXPECT_EQ(Idle_RunRound(), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p0", "high"}));

  // While the priority-20 task is only inactive (still listed), level 5 runs.
  high->task.active = 0;
  g_log.clear();
  Idle_RunRound();
  EXPECT_EQ(g_log, (std::vector<std::string>{"p0", "low"}));

  // Once it answers 0 it leaves the list; priority 0 keeps running each pass.
  high->task.active = 1;
  high->runs = 1;
  g_log.clear();
  Idle_RunRound();
  Idle_RunRound();
  EXPECT_EQ(g_log, (std::vector<std::string>{"p0", "high", "p0", "low"}));
  EXPECT_FALSE(Idle_IsListed(&high->task));
  EXPECT_EQ(p0->task.active, 1);
}

TEST_F(IdleTest, InactiveTaskOfAnotherLevelDoesNotEndThePassButAnActiveOneDoes) {
  Add("a", 20);
  Probe* middle = Add("m", 20);
  Add("b", 20);
  ASSERT_EQ(ListOrder(), (std::vector<std::string>{"b", "m", "a"}));
  middle->task.priority = 5;
  middle->task.active = 0;
  Idle_RunRound();
  EXPECT_EQ(g_log, (std::vector<std::string>{"b", "a"}));

  middle->task.active = 1;
  g_log.clear();
  Idle_RunRound();
  EXPECT_EQ(g_log, (std::vector<std::string>{"b"}));
}

TEST_F(IdleTest, TasksThatAnswerZeroLeaveAndTheRoundReportsWhatRemains) {
  Probe* once = Add("once", 0);
  once->runs = 1;
  EXPECT_EQ(Idle_RunRound(), 0);
  EXPECT_EQ(once->task.active, 0);
  EXPECT_EQ(Idle_TaskCount(), 0);
  EXPECT_EQ(Idle_RunRound(), 0);
}

TEST_F(IdleTest, FinishCallsWithFinishingUntilDoneThenRemoves) {
  Probe* p = Add("p", 10);
  p->runs = 3;
  Idle_FinishTask(&p->task);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p!", "p!", "p!"}));
  EXPECT_FALSE(Idle_IsListed(&p->task));
  EXPECT_EQ(p->task.active, 0);
}

TEST_F(IdleTest, AddingAListedTaskAgainMovesItInsteadOfLinkingItTwice) {
  Probe* p = Add("p", 5);
  Add("q", 10);
  Idle_AddTask(&p->task, ProbeStep, 20);
  EXPECT_EQ(ListOrder(), (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(Idle_TaskCount(), 2);
}

// The shell runs its pump only when asked or after input: each task added
// asks, also one moved by being added again; passes and removals do not.
TEST_F(IdleTest, AddingATaskAsksTheHostForIdleTime) {
  const int before = fake::CallCount("Host_RequestIdleTime");
  Probe* p = Add("p", 20);
  Add("q", 0);
  EXPECT_EQ(fake::CallCount("Host_RequestIdleTime"), before + 2);
  Idle_AddTask(&p->task, ProbeStep, 5);
  EXPECT_EQ(fake::CallCount("Host_RequestIdleTime"), before + 3);
  Idle_RunRound();
  Idle_RemoveTask(&p->task);
  EXPECT_EQ(fake::CallCount("Host_RequestIdleTime"), before + 3);
}

TEST_F(IdleTest, RemovingATaskThatIsNotListedOnlyDeactivatesIt) {
  Probe* p = Make(probes, "p");
  p->task.active = 1;
  Idle_RemoveTask(&p->task);
  EXPECT_EQ(p->task.active, 0);
  EXPECT_EQ(Idle_TaskCount(), 0);
}

// Callbacks change the list while a pass walks it.
Probe* g_victim = nullptr;

void RemoveVictim(Probe*) {
  Idle_RemoveTask(&g_victim->task);
}

void RemoveAndFreeSelf(Probe* self) {
  Idle_RemoveTask(&self->task);
  delete self;
}

void ReAddSelf(Probe* self) {
  self->action = nullptr;  // once
  Idle_AddTask(&self->task, ProbeStep, 5);
}

void NestedRound(Probe* self) {
  self->action = nullptr;  // once
  Idle_RunRound();
}

TEST_F(IdleTest, ACallbackMayRemoveTheNextTaskOfThePass) {
  Probe* second = Add("second", 0);
  Probe* first = Add("first", 0);
  g_victim = second;
  first->action = RemoveVictim;
  Idle_RunRound();
  EXPECT_EQ(g_log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(Idle_TaskCount(), 1);
}

TEST_F(IdleTest, ACallbackMayRemoveAndFreeItsOwnTask) {
  Add("after", 0);
  auto* self = new Probe;
  self->task = {nullptr, nullptr, 0, 0};
  self->name = "self";
  self->runs = 0;  // would answer 0: the pass must not touch the freed record
  self->action = RemoveAndFreeSelf;
  Idle_AddTask(&self->task, ProbeStep, 0);
  Idle_RunRound();
  EXPECT_EQ(g_log, (std::vector<std::string>{"self", "after"}));
  EXPECT_EQ(Idle_TaskCount(), 1);
}

TEST_F(IdleTest, ATaskThatAddsItselfAgainStaysThoughItAnswersZero) {
  Probe* p = Add("p", 0);
  p->runs = 1;
  p->action = ReAddSelf;
  Idle_RunRound();
  EXPECT_TRUE(Idle_IsListed(&p->task));
  EXPECT_EQ(p->task.active, 1);
  EXPECT_EQ(p->task.priority, 5);
  Idle_RunRound();  // answers 0 again, now without adding itself
  EXPECT_FALSE(Idle_IsListed(&p->task));
}

TEST_F(IdleTest, APassNestedInACallbackLeavesTheOuterPassSound) {
  Probe* last = Add("last", 0);
  last->runs = 1;
  Probe* outer = Add("outer", 0);
  outer->action = NestedRound;
  Idle_RunRound();
  // The nested pass ran both tasks; "last" left the list there and is not
  // run again by the outer pass.
  EXPECT_EQ(g_log, (std::vector<std::string>{"outer", "outer", "last"}));
  EXPECT_EQ(Idle_TaskCount(), 1);
}

}  // namespace
