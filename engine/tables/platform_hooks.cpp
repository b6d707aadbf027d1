// The functions above the drawing layer that it calls.
#include "platform/gdi/platform_hooks.h"

#include "platform/menus/menu_build.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "platform/smooth/smooth.h"
#include "text/text_editor.h"

// Lets the drawing layer call upwards through pointers, without naming the functions above it.
// Designated initializers must keep the members' declaration order, and a member left out would be
// null.
const PlatformHooks g_PlatformHooks = {
    .smoothStart = Smooth_Start,
    .smoothStop = Smooth_Stop,
    .menuInit = Menu_Init,
    .menuShutdown = Menu_Shutdown,
    .fadeDimmed = Render_FadeDimmed,
    .fadeColor = Render_FadeColor,
    .initDcContext = ViewContext_InitOnDc,
    .hideEditorCaret = TextEd_HideCaret,
    .viewWindowDc = ViewContext_WindowDc,
};
