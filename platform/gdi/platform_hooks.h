// What the drawing layer reaches above itself: the platform start and stop
// start and stop anti-aliased drawing and the menus, text drawn for a dimmed owner takes
// the renderers' dimmed look, the drawing port sets up view contexts, moves
// the caption editor's caret and draws it only in the view that has it. The
// row is defined with the tables (engine/tables/platform_hooks.cpp), which
// name the functions of the layers above.
#pragma once

#include <cstdint>

#include "platform/colors.h"

struct GdiDc;
struct TextEditor;
struct ViewContext;

struct PlatformHooks {
  int32_t (*smoothStart)();
  void (*smoothStop)();
  // The menus' record lists and popups live from platform start to stop.
  int32_t (*menuInit)();
  void (*menuShutdown)();
  // The dimmed look of a colour toward the current page's background.
  void (*fadeDimmed)(ColorRef* color);
  // A colour moved toward the page by the renderers' current fade level.
  void (*fadeColor)(ColorRef* color);
  // A view context around a plain DC: cleared, the DC its current DC, the
  // front sketch's highlight colours chosen into it.
  void (*initDcContext)(ViewContext* context, GdiDc* dc);
  // Hides the caption editor's caret (before the caret changes DC).
  void (*hideEditorCaret)(TextEditor* editor);
  // The window DC of the view context a port draws through.
  GdiDc* (*viewWindowDc)(const ViewContext* context);
};

extern const PlatformHooks g_PlatformHooks;
