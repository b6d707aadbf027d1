// The stand-ins the command table names for executors whose modules are
// not written yet (one header each, in engine/pending/*_standins.h).
#pragma once

#include "interact/locus_check.h"
#include "interact/motion.h"
#include "interact/pref_sheet.h"
#include "interact/prop_sheet.h"
