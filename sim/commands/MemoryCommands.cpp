// (being written)
#include "sim/CommandTable.h"
namespace zet::sim {
void registerMemoryCommands(CommandTable&) {}
}  // namespace zet::sim
