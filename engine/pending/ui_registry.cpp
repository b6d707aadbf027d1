/*
 * Releasing the registry has an empty body, so calling it has no effect.
 */
#include "engine/pending/ui_registry.h"

void EngineStub_UiFreeRegistry() {}
