// The process-wide state of the text layer as a whole, for test isolation.
#pragma once

// Puts every text module back to its state at start: the fixed port
// installed, wrapping on, printing off, the drawing metrics of the screen,
// caches empty.
void Text_ResetForTests();
