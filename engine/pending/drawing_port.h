// The drawing port of the markup: its font and pen caches, released at
// program end.
#pragma once

// Port_ReleaseCaches.
void PlatformStandIn_PortReleaseCaches();
