// The framework layer in one include: what the program's window, document,
// view and dialog classes build on (see each header for its part).
#pragma once

#include "shell/framework/app.h"
#include "shell/framework/bars.h"
#include "shell/framework/cmdtarget.h"
#include "shell/framework/dc.h"
#include "shell/framework/dialog.h"
#include "shell/framework/doc.h"
#include "shell/framework/frame.h"
#include "shell/framework/fw_base.h"
#include "shell/framework/input.h"
#include "shell/framework/instance.h"
#include "shell/framework/menu.h"
#include "shell/framework/modal.h"
#include "shell/framework/print.h"
#include "shell/framework/splitter.h"
#include "shell/framework/wnd.h"
