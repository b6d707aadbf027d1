// Stand-ins for services the platform layer calls in parts not built yet:
// anti-aliased drawing, the menus and the drawing port's caches (started
// and stopped with the platform), the markup's effective point size, the
// renderers' fading, and the Preferences sheet the font table reopens. Each
// is replaced by the real call when its part arrives; until then each keeps
// what a test needs to see that it was called.
#pragma once

#include <cstdint>

#include "engine/base/text_style.h"
#include "platform/colors.h"

// Smooth_Start and Smooth_Stop; started: 1 between the two.
void PlatformStandIn_SmoothStart();
void PlatformStandIn_SmoothStop();
int32_t PlatformStandIn_SmoothStarted();
// Menu_Init (answers 1) and Menu_Shutdown.
int32_t PlatformStandIn_MenuInit();
void PlatformStandIn_MenuShutdown();
int32_t PlatformStandIn_MenusStarted();
// Port_ReleaseCaches.
void PlatformStandIn_PortReleaseCaches();

// Markup_StylePointSize: the style's own size, 12 when it has none.
int32_t PlatformStandIn_StylePointSize(const TextStyle* style);
// Render_FadeColor at the dimmed level (15 of 20) toward the current page's
// background.
void PlatformStandIn_FadeDimmed(ColorRef* color);
// PrefSheet_ReopenLater(withAlert): the last request, -1 for none.
void PlatformStandIn_PrefSheetReopenLater(int32_t withAlert);
int32_t PlatformStandIn_PrefSheetReopenRequest();

// Forgets what the stand-ins hold (test isolation only).
void PlatformStandIn_Reset();
