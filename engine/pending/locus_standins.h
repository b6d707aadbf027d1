// The Construct Locus command; loci are not constructed yet.
#pragma once

#include <cstdint>

// Executor: 0 from the deferred check's findings, 1 the locus of a point on a path.
int32_t Locus_ConstructCommand(int32_t argument);
