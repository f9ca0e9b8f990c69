// (being written)
#include "sim/CommandTable.h"
namespace zet::sim {
void registerBasicCommands(CommandTable&) {}
}  // namespace zet::sim
