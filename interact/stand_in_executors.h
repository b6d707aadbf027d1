// The stand-ins the command table names for executors whose modules are
// not written yet (one header each, in engine/pending/*_standins.h).
#pragma once

#include "engine/pending/button_standins.h"
#include "engine/pending/docoptions_standins.h"
#include "engine/pending/editcmd_standins.h"
#include "engine/pending/graph_standins.h"
#include "engine/pending/grid_standins.h"
#include "engine/pending/iter_standins.h"
#include "engine/pending/locus_standins.h"
#include "engine/pending/mergedtext_standins.h"
#include "engine/pending/motion_standins.h"
#include "engine/pending/paramcolor_standins.h"
#include "engine/pending/prefsheet_standins.h"
#include "engine/pending/propsheet_standins.h"
#include "engine/pending/table_standins.h"
