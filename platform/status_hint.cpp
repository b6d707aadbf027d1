/*
 * Keeps the installed hint provider and the text it last built. Installing or clearing a provider
 * only raises the changed flag and asks the host for a refresh; Status_GetHintText later runs the
 * callback and answers from the kept text until the next change.
 */
#include "platform/status_hint.h"

#include <cstring>

#include "engine/base/mem.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace {

constexpr int32_t kPromptGroup = 16;
constexpr int32_t kPromptSize = 256;

struct HintState {
  const HintProvider* installed;
  // Copies, because the tool prompt rewrites the key in its one shared record. Compared through
  // the installed pointer, a new item would look like the old one.
  HintTextFn text;  // what it was installed with
  uintptr_t key;
  int32_t changed;
  char* lastText;
};

HintState g_hint = {nullptr, nullptr, 0, 1, nullptr};

// The tool prompt's own provider record (its key is the item).
HintProvider g_toolPrompt = {Fmt_ToolPromptText, 0};

void Changed(int32_t now) {
  g_hint.changed = 1;
  Host_RefreshStatusHint(now);
}

}  // namespace

void Status_SetHint(const HintProvider* provider, int32_t now) {
  if (g_hint.installed && g_hint.text == provider->text && g_hint.key == provider->key) return;
  g_hint.installed = provider;
  g_hint.text = provider->text;
  g_hint.key = provider->key;
  Changed(now);
}

void Status_ClearHint(int32_t now) {
  if (!g_hint.installed) return;
  g_hint.installed = nullptr;
  g_hint.text = nullptr;
  g_hint.key = 0;
  Changed(now);
}

int32_t Status_GetHintText(const char** out) {
  const int32_t changed = g_hint.changed;
  if (changed) {
    // Cleared before the callback runs, so a change made from inside it stays flagged for the next
    // question.
    g_hint.changed = 0;
    Mem_Free(g_hint.lastText);
    g_hint.lastText = nullptr;
    if (g_hint.installed) g_hint.installed->text(&g_hint.lastText, g_hint.installed);
  }
  if (out) *out = g_hint.lastText;
  return changed;
}

const HintProvider* Status_InstalledProvider() {
  return g_hint.installed;
}

void Status_Init() {
  // Drops lastText without freeing it, which is why Status_Free frees it first.
  g_hint = {nullptr, nullptr, 0, 1, nullptr};
}

void Status_Free() {
  Mem_Free(g_hint.lastText);
  Status_Init();
}

void Fmt_ShowToolPrompt(int32_t, int32_t item) {
  // One record for every prompt: the key carries the item, so the same
  // prompt twice is the same provider.
  g_toolPrompt.key = static_cast<uint32_t>(item);
  Status_SetHint(&g_toolPrompt, 0);
}

void Fmt_ToolPromptText(char** out, const HintProvider* provider) {
  auto* text = static_cast<char*>(Mem_Alloc(kPromptSize, 0));
  if (text) {
    Win_LoadGroupStringN(kPromptGroup, static_cast<int32_t>(provider->key & 0xFFFF), text,
                         kPromptSize);
  }
  *out = text;
}
