// Custom tools: stepping through a tool, the tool-folder scan, the tool
// lists of documents, and the script view's matching of givens.
#pragma once

#include <cstdint>
struct SketchObject;

// 0: the step-by-step tool machinery keeps bit mark 26 on the object.
int32_t Script_OnObjectEvent(SketchObject* object, int32_t event);
// Step-by-step application of a custom tool (Script_StopStepping).
void EngineStub_ScriptStopStepping();
// The tool-folder documents the scan finds (platform/tool_folder.h): each is
// read for its tools (ToolMenu_LoadFolderDocument, the path and the name it
// shows), and all are freed at engine exit (ToolMenu_FreeFolderList).
void ToolMenu_LoadFolderDocument(const char* path, const char* name);
void EngineStub_ToolMenuFreeFolderList();

struct DocContainer;
struct Sketch;
struct ToolList;
// A document's tool list and the entry being added to it; the list may move.
struct ToolListAddRecord {
  ToolList* list;
  const void* entry;
};

// Defined by the host until the module exists: the fake host of the tests
// scripts and records them.
// A new, empty tool list of the container, or null when out of memory.
ToolList* Script_NewToolList(int32_t zero, DocContainer* container);
void Script_FreeToolList(ToolList* list);
// Nonzero when the entry was appended.
int32_t ToolSel_AddToList(ToolListAddRecord* record, int32_t* status, int32_t zero);
// Releases the current custom tool when it belongs to the list.
void ToolSel_ReleaseForList(ToolList* list, int32_t* wasCurrent);
void Toolbox_DropCustomToolEntry();
// Retitles the script view when it shows the sketch's tool.
void Script_SetViewTitle(Sketch* sketch, int32_t zero);

// Calls of the commands into the script view and the step-by-step
// application of custom tools, which are not written yet.
// Brings the script view's matching of givens in line with the selection.
void Script_SyncGivenMatching();
// 1 while a custom tool is being applied step by step.
int32_t Script_IsStepping();
