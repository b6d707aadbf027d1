/*
 * Sorts links by their scheme, turns them into URLs that can be opened, and opens them through the
 * host. Link_Classify finds the scheme and the text after it; Link_ResolveTarget joins that text
 * to the folder the scheme stands for. Help topics are loaded as link strings and opened directly,
 * with an alert on failure, while a link from a document is opened only after the user has agreed
 * to the target shown.
 */
#include "interact/links.h"

#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "text/fmt.h"

namespace {

constexpr int32_t kHelpTopicGroup = 21;
constexpr int32_t kHelpTopicLast = 49;
constexpr int32_t kButtonGroup = 18;
constexpr int32_t kAskCaptionItem = 21;
constexpr int32_t kAskTextItem = 22;

struct Scheme {
  const char* prefix;
  int32_t kind;
};
// In the order that decides the first match.
constexpr Scheme kSchemes[] = {
    {"trvapp://", kLinkProgram},
    {"trvdoc://", kLinkDocument},
    {"help://", kLinkHelp},
};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the scheme part (letters, ':' and up to two '/'), 0 when
// the text has none.
size_t SchemeLength(const char* link) {
  size_t n = 0;
  while (IsLetter(link[n])) ++n;
  if (n == 0 || link[n] != ':') return 0;
  ++n;
  for (int i = 0; i < 2 && link[n] == '/'; ++i) ++n;
  return n;
}

// Only the link's letters are lowered, so the prefixes in the table must be written in lower case.
bool SchemeEquals(const char* link, size_t length, const char* prefix) {
  if (std::strlen(prefix) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Lower(link[i]) != prefix[i]) return false;
  }
  return true;
}

// One block of exactly the joined length and its NUL.
char* Concat(const char* head, const char* tail, int32_t* error) {
  const size_t a = std::strlen(head);
  const size_t b = std::strlen(tail);
  char* joined = static_cast<char*>(Mem_Alloc(a + b + 1, 0));
  if (!joined) {
    *error = kErrOutOfMemory;
    return nullptr;
  }
  std::memcpy(joined, head, a);
  // Copies one byte more than the tail's length, which brings its NUL along.
  std::memcpy(joined + a, tail, b + 1);
  return joined;
}

// "file:///" and the folder's URL text (a leading '/' of an absolute path
// is the third slash).
char* FileUrl(const char* folder, const char* rest, int32_t* error) {
  while (*folder == '/') ++folder;
  char* base = Concat("file:///", folder, error);
  if (!base) return nullptr;
  // Nothing is put between the folder and the rest, so a separating '/' has to be in one of them.
  char* joined = Concat(base, rest, error);
  Mem_Free(base);
  return joined;
}

}  // namespace

int32_t Link_Classify(const char* link, const char** rest) {
  // The rest points into the link itself and lives only as long as it does; for an ordinary link
  // it is the whole link.
  if (rest) *rest = link;
  if (!link) return kLinkOrdinary;
  const size_t length = SchemeLength(link);
  if (length == 0) return kLinkOrdinary;
  for (const Scheme& s : kSchemes) {
    if (SchemeEquals(link, length, s.prefix)) {
      if (rest) *rest = link + length;
      return s.kind;
    }
  }
  return kLinkOrdinary;
}

// The result is a new block in every case, even for an ordinary link, so the caller frees it the
// same way each time. Null comes with the reason in *error: no folder for the document, no help
// folder, or no memory.
char* Link_ResolveTarget(const char* documentFolder, const char* programFolder,
                         const char* helpFolderUrl, const char* link, int32_t* error) {
  *error = kErrNone;
  if (!link) link = "";
  const char* rest = link;
  switch (Link_Classify(link, &rest)) {
    case kLinkProgram:
      return FileUrl(programFolder ? programFolder : "", rest, error);
    case kLinkDocument:
      if (!documentFolder || !*documentFolder) {
        *error = kErrDocLinkUnsaved;
        return nullptr;
      }
      return FileUrl(documentFolder, rest, error);
    case kLinkHelp:
      if (!helpFolderUrl || !*helpFolderUrl) {
        *error = kErrHelpMissing;
        return nullptr;
      }
      return Concat(helpFolderUrl, rest, error);
    default:
      return Concat(link, "", error);
  }
}

int32_t Help_TopicLink(int32_t topic, char* buffer) {
  // Emptied first, so a topic outside 1 to 49 leaves an empty string and not old contents. The
  // buffer must hold kHelpLinkSize bytes.
  buffer[0] = 0;
  if (topic < 1 || topic > kHelpTopicLast) return 0;
  Win_LoadGroupStringN(kHelpTopicGroup, topic, buffer, kHelpLinkSize);
  return buffer[0] != 0 ? 1 : 0;
}

void Help_ShowTopic(int32_t topic) {
  char link[kHelpLinkSize];
  if (!Help_TopicLink(topic, link)) return;
  Help_OpenLinkWithAlert(link);
}

void Help_OpenLinkWithAlert(const char* link) {
  if (const int32_t code = Host_OpenLink(link)) Alert_Show(code, 1);
}

ErrorCode Link_OpenFromDocument(const char* link) {
  if (!link || !*link) return kErrUrlNotOpened;
  char caption[kGroupStringSize];
  char pattern[kGroupStringSize];
  Win_LoadGroupString(kButtonGroup, kAskCaptionItem, caption);
  Win_LoadGroupString(kButtonGroup, kAskTextItem, pattern);
  // Room for the whole target: the question must show all of it.
  const size_t size = std::strlen(link) + kGroupStringSize;
  char* text = static_cast<char*>(Mem_Alloc(size, 0));
  if (!text) return kErrOutOfMemory;
  const TemplateArg arg{kArgText, {.text = link}, 0};
  Fmt_ExpandTemplate(pattern, text, &arg, 1, static_cast<int32_t>(size));
  const int32_t ok = Host_AskQuestion(caption, text, kHostButtonOk | kHostButtonCancel, 0, 1);
  Mem_Free(text);
  // Cancel answers kErrNone as well: declining is no failure, so the caller has nothing to report.
  return ok ? Host_OpenLink(link) : kErrNone;
}
