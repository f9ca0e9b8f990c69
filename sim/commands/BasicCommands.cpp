// The everyday commands of a terminal, family by family.

#include "sim/commands/BasicCommandSupport.h"

namespace zet::sim {

void registerBasicCommands(CommandTable& table) {
    basic::registerIdentityCommands(table);
    basic::registerClockCommands(table);
    basic::registerParameterCommands(table);
    basic::registerPollCommands(table);
    basic::registerDisplayCommands(table);
    basic::registerAndonCommands(table);
}

}  // namespace zet::sim
