#include "text/text_module.h"

#include "text/desc.h"
#include "text/fmt.h"
#include "text/markup_para.h"
#include "text/platform_standins.h"
#include "text/text_port.h"

void Text_ResetForTests() {
  TextPort_Install(nullptr);
  TextPort_ResetFixedForTests();
  Markup_EnableWrapping(1);
  TextPlatform_ResetForTests();
  Desc_ResetForTests();
  Fmt_ResetForTests();
}
