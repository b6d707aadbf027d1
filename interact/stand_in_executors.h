// The stand-ins the command table names for executors whose modules are
// not written yet (one header each, in engine/*_standins.h).
#pragma once

#include "engine/button_standins.h"
#include "engine/docoptions_standins.h"
#include "engine/editcmd_standins.h"
#include "engine/graph_standins.h"
#include "engine/grid_standins.h"
#include "engine/iter_standins.h"
#include "engine/locus_standins.h"
#include "engine/mergedtext_standins.h"
#include "engine/motion_standins.h"
#include "engine/paramcolor_standins.h"
#include "engine/prefsheet_standins.h"
#include "engine/propsheet_standins.h"
#include "engine/table_standins.h"
