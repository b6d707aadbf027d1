// The bound-field exchange over a fake set of controls: every field type in
// both directions, the range and number messages, disabled controls that
// are never read, the flags applied, heap strings kept when unchanged.
#include "dialogs/bound_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "tests/support/fake_host.h"

namespace {

// One struct stands for every kind of control, so each test fills in just the members its kind
// uses. A fresh control is an enabled, visible edit with nothing selected (-1).
struct FakeControl {
  int32_t kind = kCtlEdit;
  bool enabled = true;
  bool shown = true;
  int32_t check = 0;
  int32_t selection = -1;
  std::string text;
  int32_t low = 0, high = 0, pos = 0;
  double number = 0;
  bool numberValid = true;  // what the numeric entry's own check answers
};

struct FakeDialog {
  // Keyed by control id. An id that was never touched through operator[] counts as a missing
  // control.
  std::map<uint16_t, FakeControl> controls;
  std::vector<std::string> messages;  // message boxes
  std::vector<uint16_t> focused;

  // Creates the control on first use, so naming an id in a test is what puts it in the dialog.
  FakeControl& operator[](uint16_t id) { return controls[id]; }
  static FakeDialog& Of(void* w) { return *static_cast<FakeDialog*>(w); }
  // Looks up without creating, unlike operator[], so that asking for id 999 does not bring a
  // control 999 into being.
  static FakeControl* Find(void* w, uint16_t id) {
    auto& m = Of(w).controls;
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
  }
  // Builds the callback table. The lambdas capture nothing and reach the dialog through w, so the
  // set holds a bare pointer and must not outlive this object.
  DlgControlSet Set() {
    DlgControlSet s;
    s.window = this;
    // Answers kCtlNone for an unknown id. The callbacks below that read or change a control
    // dereference Find's result unchecked, so the exchange has to ask for the kind first.
    s.kind = [](void* w, uint16_t id) { return Find(w, id) ? Find(w, id)->kind : kCtlNone; };
    s.isEnabled = [](void* w, uint16_t id) -> int32_t { return Find(w, id)->enabled; };
    s.enable = [](void* w, uint16_t id, int32_t on) { Find(w, id)->enabled = on; };
    s.show = [](void* w, uint16_t id, int32_t on) { Find(w, id)->shown = on; };
    s.getCheck = [](void* w, uint16_t id) { return Find(w, id)->check; };
    s.setCheck = [](void* w, uint16_t id, int32_t c) { Find(w, id)->check = c; };
    s.getSelection = [](void* w, uint16_t id) { return Find(w, id)->selection; };
    s.setSelection = [](void* w, uint16_t id, int32_t i) { Find(w, id)->selection = i; };
    // Copies at most capacity - 1 characters and ends them with a zero: capacity 8 and "a longer
    // text" give "a longe" and the answer 7. The answer is the copied length, not the full one, so
    // a caller can't tell from it alone that the text was cut. The capacity must be at least 1.
    s.getText = [](void* w, uint16_t id, char* buffer, int32_t capacity) {
      const std::string& t = Find(w, id)->text;
      const size_t n = std::min(t.size(), size_t(capacity - 1));
      std::memcpy(buffer, t.data(), n);
      buffer[n] = 0;
      return static_cast<int32_t>(n);
    };
    s.setText = [](void* w, uint16_t id, const char* t) { Find(w, id)->text = t; };
    s.setRange = [](void* w, uint16_t id, int32_t lo, int32_t hi) {
      Find(w, id)->low = lo;
      Find(w, id)->high = hi;
    };
    s.getPos = [](void* w, uint16_t id) { return Find(w, id)->pos; };
    s.setPos = [](void* w, uint16_t id, int32_t p) { Find(w, id)->pos = p; };
    s.focus = [](void* w, uint16_t id, int32_t) { Of(w).focused.push_back(id); };
    s.setNumber = [](void* w, uint16_t id, double v) { Find(w, id)->number = v; };
    // On an invalid entry it marks the exchange as failed itself and leaves *v untouched, so the
    // caller's old value survives.
    s.getNumber = [](void* w, uint16_t id, double* v, DlgExchange* dx) -> int32_t {
      FakeControl* c = Find(w, id);
      if (!c->numberValid) {
        DlgExchange_Fail(dx, id, 1);
        return 0;
      }
      *v = c->number;
      return 1;
    };
    s.messageBox = [](void* w, const char* text) { Of(w).messages.emplace_back(text); };
    return s;
  }
};

// An enabled, visible field with its value zeroed. What p1 and p2 mean depends on the type: the
// highest button index for a radio group, the buffer size for a text, the maximum and then the
// minimum for an integer.
BoundField Field(int32_t type, int32_t p1 = 0, int32_t p2 = 0) {
  BoundField f = {};
  f.type = type;
  f.flags = kFieldEnabled | kFieldShown;
  f.p1 = p1;
  f.p2 = p2;
  return f;
}

class BoundExchangeTest : public HostTest {
 protected:
  // Control to field. The fourth argument picks the direction, 0 here and 1 in Load; the fifth
  // makes an empty real an error, which one test turns off by calling the exchange directly.
  int32_t Save(uint16_t id, BoundField* f) {
    const DlgControlSet s = dialog.Set();
    return Dlg_ExchangeBoundField(&s, id, f, 0, 1, &dx);
  }
  int32_t Load(uint16_t id, BoundField* f) {
    const DlgControlSet s = dialog.Set();
    return Dlg_ExchangeBoundField(&s, id, f, 1, 1, &dx);
  }
  FakeDialog dialog;
  DlgExchange dx = {0, 0, 0, 0};
};

TEST_F(BoundExchangeTest, RadioGroupsCheckOneButtonAndReadTheFirstChecked) {
  for (uint16_t id = 100; id <= 102; ++id) dialog[id].kind = kCtlRadio;
  // 2 is the index of the last button, not the count: the group covers ids 100 to 102.
  BoundField f = Field(kFieldRadioGroup, 2);
  f.value.i = 1;
  EXPECT_EQ(Load(100, &f), 1);
  // The weights 1, 2 and 4 make the sum tell which buttons are checked; 2 means the middle one
  // alone.
  EXPECT_EQ(dialog[100].check + dialog[101].check * 2 + dialog[102].check * 4, 2);
  // The fake does not uncheck the other buttons of a group as real radio buttons would, so each
  // one is set by hand.
  dialog[100].check = 0;
  dialog[101].check = 0;
  dialog[102].check = 1;
  EXPECT_EQ(Save(100, &f), 1);
  EXPECT_EQ(f.value.i, 2);
  // None checked: the value stays.
  dialog[102].check = 0;
  EXPECT_EQ(Save(100, &f), 1);
  EXPECT_EQ(f.value.i, 2);
  // Disabled on load: the group greys, but its checked button stays usable.
  f.flags = kFieldShown;
  // Index 0 makes button 100 the checked one, hence the one that stays enabled.
  f.value.i = 0;
  Load(100, &f);
  EXPECT_TRUE(dialog[100].enabled);
  EXPECT_FALSE(dialog[101].enabled);
  EXPECT_FALSE(dialog[102].enabled);
  // A hidden field hides every button.
  f.flags = kFieldEnabled;
  Load(100, &f);
  EXPECT_FALSE(dialog[100].shown || dialog[101].shown || dialog[102].shown);
}

TEST_F(BoundExchangeTest, CheckBoxesListsAndTextsMoveBothWays) {
  dialog[10].kind = kCtlCheckBox;
  dialog[11].kind = kCtlPushButton;
  dialog[12].kind = kCtlListBox;
  dialog[13].kind = kCtlComboBox;
  dialog[14].kind = kCtlEdit;
  dialog[15].kind = kCtlStatic;
  dialog[16].kind = kCtlEdit;

  BoundField check = Field(kFieldCheckBox);
  check.value.i = 1;
  Load(10, &check);
  EXPECT_EQ(dialog[10].check, 1);
  dialog[10].check = 2;  // indeterminate reads as checked
  check.value.i = 0;
  Save(10, &check);
  EXPECT_EQ(check.value.i, 1);
  // A check field on a push button keeps its value.
  BoundField pushed = Field(kFieldCheckBox);
  pushed.value.i = 1;
  Save(11, &pushed);
  EXPECT_EQ(pushed.value.i, 1);

  for (const uint16_t id : {uint16_t(12), uint16_t(13)}) {
    BoundField list = Field(kFieldListIndex);
    list.value.i = 3;
    Load(id, &list);
    EXPECT_EQ(dialog[id].selection, 3);
    dialog[id].selection = 1;
    Save(id, &list);
    EXPECT_EQ(list.value.i, 1);
  }
  // A list index on an edit does nothing.
  BoundField list = Field(kFieldListIndex2);
  list.value.i = 4;
  Save(14, &list);
  EXPECT_EQ(list.value.i, 4);

  char buffer[8] = "abc";
  // The size includes the terminating zero, so seven characters fit.
  BoundField text = Field(kFieldText, sizeof buffer);
  text.value.p = buffer;
  Load(14, &text);
  EXPECT_EQ(dialog[14].text, "abc");
  dialog[14].text = "a longer text";
  Save(14, &text);
  EXPECT_STREQ(buffer, "a longe");  // cut to the buffer
  dialog[15].text = "static";
  // The field still points at the buffer filled from the edit, so a read of the static would show
  // up as "static" in it.
  Save(15, &text);  // statics are not read
  EXPECT_STREQ(buffer, "a longe");

  // Fields the page keeps move nothing.
  BoundField kept = Field(kFieldColor);
  kept.value.i = 77;
  dialog[16].text = "x";
  EXPECT_EQ(Save(16, &kept), 1);
  EXPECT_EQ(kept.value.i, 77);
  EXPECT_EQ(dialog[16].text, "x");
}

TEST_F(BoundExchangeTest, IntegersAreCheckedAgainstTheirRange) {
  dialog[20].kind = kCtlEdit;
  struct Case {
    const char* typed;
    int32_t valid;
    int32_t stored;     // the old value is 50
    const char* shown;  // the control's text afterwards
    bool message;
  };
  const Case cases[] = {
      {"1234", 1, 1234, "1234", false},
      {"", 1, 50, "", false},    // empty: unchanged and valid
      {"5", 0, 10, "10", true},  // below: the minimum, stored, reported
      {"300000", 0, 200000, "200000", true},
      {"-3", 0, 50, "50", true},  // a minus is not a number: the old value back
      {"12a", 0, 50, "50", true},
      {"99999999999", 0, 200000, "200000", true},
  };
  for (const Case& c : cases) {
    // The maximum comes first, then the minimum; the message names them the other way round.
    BoundField f = Field(kFieldInteger, 200000, 10);
    f.value.i = 50;
    dialog[20].text = c.typed;
    dialog.messages.clear();
    dialog.focused.clear();
    // A fresh exchange for each case, so that a failure recorded by the one before can't satisfy
    // the checks below.
    dx = {1, 0, 0, 0};
    EXPECT_EQ(Save(20, &f), c.valid) << c.typed;
    EXPECT_EQ(f.value.i, c.stored) << c.typed;
    EXPECT_EQ(dialog[20].text, c.shown) << c.typed;
    // Stops the test on a wrong count, since messages[0] is read next.
    ASSERT_EQ(dialog.messages.size(), c.message ? 1u : 0u) << c.typed;
    if (c.message) {
      EXPECT_EQ(fake::Utf8(dialog.messages[0]), "Πληκτρολογήστε μία τιμή μεταξύ 10 και 200000.");
      EXPECT_EQ(dialog.focused, std::vector<uint16_t>{20});
      EXPECT_EQ(dx.failed, 1);
      EXPECT_EQ(dx.failedId, 20);
    }
  }
  // Loaded as an unsigned number; a slider takes the range and position.
  BoundField f = Field(kFieldInteger, 90, 5);
  f.value.i = 42;
  Load(20, &f);
  EXPECT_EQ(dialog[20].text, "42");
  dialog[21].kind = kCtlSlider;
  Load(21, &f);
  EXPECT_EQ(dialog[21].low, 5);
  EXPECT_EQ(dialog[21].high, 90);
  EXPECT_EQ(dialog[21].pos, 42);
  dialog[21].pos = 60;
  Save(21, &f);
  EXPECT_EQ(f.value.i, 60);
}

TEST_F(BoundExchangeTest, RealsReportAnInvalidNumberInTheAlertBox) {
  dialog[30].kind = kCtlEdit;
  BoundField f = Field(kFieldReal);
  f.value.d = 2.5;
  Load(30, &f);
  EXPECT_EQ(dialog[30].text, "2.5");
  // An edit's real is evaluated as an expression: 2*3+1 stores 7.0, the old value for the failing
  // cases that follow.
  dialog[30].text = "2*3+1";
  EXPECT_EQ(Save(30, &f), 1);
  EXPECT_EQ(f.value.d, 7.0);
  EXPECT_TRUE(host.alerts.empty());
  for (const char* typed : {"abc", ""}) {
    dialog[30].text = typed;
    dialog.focused.clear();
    host.alerts.clear();
    dx = {1, 0, 0, 0};
    EXPECT_EQ(Save(30, &f), 0) << typed;
    EXPECT_EQ(f.value.d, 7.0);
    EXPECT_EQ(dialog[30].text, "7.0") << typed;  // the old value back
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(fake::Utf8(host.alerts[0].caption), "Απαιτείται τιμή");
    EXPECT_EQ(fake::Utf8(host.alerts[0].text), "Πληκτρολογήστε έγκυρο αριθμό.");
    EXPECT_EQ(host.alerts[0].okButton, 1);
    EXPECT_FALSE(dialog.focused.empty());
    EXPECT_EQ(dx.failedId, 30);
  }
  // Empty is accepted where it is not an error.
  dialog[30].text = "";
  // Calls the exchange directly because Save always passes 1 for the fifth argument.
  const DlgControlSet s = dialog.Set();
  EXPECT_EQ(Dlg_ExchangeBoundField(&s, 30, &f, 0, 0, &dx), 1);
  // The numeric entry control checks its own text.
  dialog[31].kind = kCtlNumericEdit;
  // The value is still 7.0: neither the rejected texts nor the accepted empty one changed it.
  Load(31, &f);
  EXPECT_EQ(dialog[31].number, 7.0);
  dialog[31].number = -1.25;
  EXPECT_EQ(Save(31, &f), 1);
  EXPECT_EQ(f.value.d, -1.25);
  dialog[31].numberValid = false;
  dx = {1, 0, 0, 0};
  EXPECT_EQ(Save(31, &f), 0);
  EXPECT_EQ(f.value.d, -1.25);
  EXPECT_EQ(dx.failedId, 31);
}

TEST_F(BoundExchangeTest, DisabledControlsAreNeverRead) {
  dialog[40].kind = kCtlEdit;
  dialog[40].enabled = false;
  // This text would fail and raise an alert if it were read, so a valid result without alerts
  // shows that the save skipped the control.
  dialog[40].text = "not a number";
  BoundField f = Field(kFieldReal);
  f.value.d = 1.5;
  f.flags = kFieldShown;
  EXPECT_EQ(Save(40, &f), 1);
  EXPECT_EQ(f.value.d, 1.5);
  EXPECT_TRUE(host.alerts.empty());
  // Loading applies the flags; a missing control or id 0 is valid.
  f.flags = kFieldEnabled;
  // The flags now hold enabled without shown, so the load turns both states of the control around.
  Load(40, &f);
  EXPECT_TRUE(dialog[40].enabled);
  EXPECT_FALSE(dialog[40].shown);
  // Neither id is in the map, so there is nothing to read and nothing to fail.
  EXPECT_EQ(Save(0, &f), 1);
  EXPECT_EQ(Save(999, &f), 1);
}

TEST_F(BoundExchangeTest, HeapStringsAreReplacedOnlyWhenTheTextChanged) {
  dialog[50].kind = kCtlEdit;
  BoundField f = Field(kFieldHeapString);
  f.value.p = nullptr;
  Load(50, &f);
  EXPECT_EQ(dialog[50].text, "");
  EXPECT_EQ(Save(50, &f), 1);
  EXPECT_EQ(f.value.p, nullptr);            // empty equals null
  dialog[50].text = std::string(700, 'x');  // longer than any first buffer
  EXPECT_EQ(Save(50, &f), 1);
  ASSERT_NE(f.value.p, nullptr);
  EXPECT_EQ(std::strlen(static_cast<char*>(f.value.p)), 700u);
  void* before = f.value.p;
  EXPECT_EQ(Save(50, &f), 1);
  EXPECT_EQ(f.value.p, before);  // unchanged text: the same block
  // Out of memory: the old string stays and the field is invalid.
  dialog[50].text = "new";
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Save(50, &f), 0);
  // Ends the forced failures before anything else allocates.
  Mem_TestFailReset();
  EXPECT_EQ(f.value.p, before);
  // The field owns the string that the save allocated, and nothing else here releases it.
  Mem_Free(f.value.p);
}

// Maps a field's index on the page to its control id. Field 1 gets 0, meaning no control, as does
// any field of a page type other than 3.
uint16_t PageControls(int32_t pageType, int32_t field) {
  static const uint16_t ids[] = {60, 0, 61};
  return pageType == 3 && field < 3 ? ids[field] : 0;
}

TEST_F(BoundExchangeTest, APageExchangesEveryFieldEvenAfterAFailure) {
  dialog[60].kind = kCtlEdit;
  dialog[61].kind = kCtlEdit;
  // The first field fails on "bad", the second has no control, and the third accepts 7 within 0 to
  // 9.
  BoundField fields[3] = {Field(kFieldReal), Field(kFieldReal), Field(kFieldInteger, 9, 0)};
  dialog[60].text = "bad";
  dialog[61].text = "7";
  const DlgControlSet s = dialog.Set();
  // Clears what an earlier exchange may have left, so the 3 checked below comes from this call.
  Dlg_ResetLastExchangedPageType();
  dx = {1, 0, 0, 0};
  // One failed field makes the whole page answer 0, even though the last field succeeds.
  EXPECT_EQ(Dlg_ExchangePageFields(&s, fields, 3, PageControls, 3, &dx), 0);
  EXPECT_EQ(fields[2].value.i, 7);  // visited after the failure
  EXPECT_EQ(Dlg_LastExchangedPageType(), 3);
  // The later success does not overwrite the id of the field that failed.
  EXPECT_EQ(dx.failedId, 60);
}

}  // namespace
