// A string number whose item lies past its group's range: 4881 is item 1
// of group 21 (help topics of dialogs), not item 81 of group 19 (progress
// messages), and written this way it does not build.
#include "resources/string_groups.h"

constexpr uint32_t kHelpTopic = StrId(19, 81);
