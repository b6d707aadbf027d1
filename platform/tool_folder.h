// The tool-folder scan and the shortcuts of paths. The scan finds the
// documents whose tools fill the Custom Tools menu: an idle task started at
// engine start hands every ".trv" file of the tool folder (and every
// ".trv.lnk" shortcut to one) to the tool collection, one entry per idle
// call, so the menu fills after the first window shows.
//
// On this desktop a shortcut is a symbolic link: "Name.lnk" beside a
// missing folder or file stands for it, and a link to a document counts as
// the document.
//
// Rules: paths are the file system's bytes, NUL-terminated, at most
// kToolPathSize - 1 bytes; the tool folder name ends with "/" and may be
// relative (to the program's folder first, then to the current folder).
#pragma once

#include <cstdint>

#include "engine/base/idle.h"

constexpr int32_t kToolPathSize = 4096;

// The tool folder (string 1377 unless the command line names another); a
// "/" is appended when missing.
void Win_SetToolFolder(const char* folder);
const char* Win_ToolFolder();
// The program's own folder, which the desktop gives at start ("" none).
void Win_SetProgramFolder(const char* folder);
const char* Win_ProgramFolder();

// Where the scan hands each document: its path and the name it shows (the
// Custom Tools menu's collection installs itself; null: nowhere).
using ToolFolderSink = void (*)(const char* path, const char* name);
void Win_SetToolFolderSink(ToolFolderSink sink);

// Adds the scan task (priority 2) from the start; stops it.
void Win_StartToolFolderScan();
void Win_StopToolFolderScan();
// 1 while the scan task is listed.
int32_t Win_ToolFolderScanPending();
// The idle callback: one entry per call (all of them when finishing); 1
// while entries remain.
int32_t Win_ScanToolFolder(IdleTask* task, int32_t finishing);

// The target of a shortcut into out (kToolPathSize bytes); 1 on success.
int32_t Win_ResolveShortcut(const char* file, char* out);
// Replaces every folder of the path that does not exist but has a shortcut
// ("folder.lnk") beside it by the shortcut's target, and resolves the path
// itself when it ends with ".lnk"; 1 on success, 0 when a missing folder has
// no usable shortcut.
int32_t Win_ResolvePathShortcuts(const char* path, char* out);

// Forgets the scan without touching the idle list (test isolation only).
void Win_ForgetToolFolderScan();
