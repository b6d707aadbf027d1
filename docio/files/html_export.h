// The web page of a sketch for the applet: a fixed head with the page's
// size, units and background, one applet parameter holding the
// construction as numbered statements in the applet's language, and a
// fixed foot. Objects the applet cannot show are left out with everything
// built on them, and are selected afterwards.
//
// Rules: every text written into the page is escaped for HTML ('&', '<',
// '>' and double quotes), the construction's quoted texts after the
// applet's own quoting; statements refer to earlier statements only.
#pragma once

#include <cstdint>

#include "docio/stream.h"

struct DocContainer;

// The web page of the container's current page on the stream; fileName
// (without its folder) names the page when the sketch has no name. 13
// exported, 14 exported with objects left out (then selected), or the
// stream's failure.
int32_t Html_ExportSketch(StreamHandle stream, DocContainer* container, const char* fileName);
