/*
 * Defines the port's cache release as a call without effect.
 */
#include "engine/pending/drawing_port.h"

void PlatformStandIn_PortReleaseCaches() {}
