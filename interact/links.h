// Links: turning a link text into a target the desktop can open, the
// program's own schemes, help topics, and opening a link that came from a
// document. The own schemes make links independent of where the program,
// the document and the help pages lie: "trvapp://" names the program's
// folder, "trvdoc://" the document's folder and "help://" the help folder.
//
// Rules: the resolver shows nothing; what opens a link shows the alert of
// the code it answers. A link from a document (a link button, a link in a
// text) is shown and asked about before anything opens; the desktop opens
// only what its opener allows (Host_OpenLink).
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

enum : int32_t {
  kLinkOrdinary = 0,
  kLinkProgram = 1,   // trvapp://
  kLinkDocument = 2,  // trvdoc://
  kLinkHelp = 3,      // help://
  kLinkKindCount = 4,
};

// The link's scheme and, in *rest, the text after the scheme part (the
// whole text for an ordinary link).
int32_t Link_Classify(const char* link, const char** rest);
// The target of the link: a new block (Mem_Free it), or null with *error
// 100, 406 (a document link without a document folder) or 408 (a help
// link without a help folder). Folders are given as URL text ending in
// '/', the help folder as a whole URL; null for none.
char* Link_ResolveTarget(const char* documentFolder, const char* programFolder,
                         const char* helpFolderUrl, const char* link, int32_t* error);

// The link of help topic n (1..49) into buffer (kHelpLinkSize bytes);
// 0 when there is no such topic.
constexpr int32_t kHelpLinkSize = 2056;
int32_t Help_TopicLink(int32_t topic, char* buffer);
// Opens the topic's help page, with the alert of a failure.
void Help_ShowTopic(int32_t topic);
// Opens the link, with the alert of a failure.
void Help_OpenLinkWithAlert(const char* link);

// A link that came from a document: shows the target and asks; opens it on
// OK. 0 when opened or declined, else the opener's code.
ErrorCode Link_OpenFromDocument(const char* link);
