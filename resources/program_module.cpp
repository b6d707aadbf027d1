// The program's resource module: the string table and the data blocks.
#include "platform/resource.h"
#include "resources/string_groups.h"

namespace {

constexpr std::array<uint8_t, kStringGroupTableSize> kGroupTable = EncodeStringGroupTable();

// Text-encoding code of the program's stored text: 3, as the documents record.
constexpr uint8_t kTextScript[2] = {3, 0};

const ResourceData kProgramData[] = {
    {kResDataStringGroups, kGroupTable.data(), kStringGroupTableSize},
    {kResDataTextScript, kTextScript, sizeof kTextScript},
};

const ResourceModule kProgramModule = {
    kProgramStrings,
    kProgramStringCount,
    kProgramData,
    sizeof kProgramData / sizeof kProgramData[0],
};

}  // namespace

const ResourceModule* Res_ProgramModule() {
  return &kProgramModule;
}
