#include "cli/commands/GroupTable.h"

#include <functional>

#include "cli/commands/Groups.h"

namespace zet::cli {

void addAllCommands(CLI::App& app, CommandSet& set) {
    // The one table of the groups. A group's place is its place in --help (a group that another one
    // already made keeps the place of the first).
    const std::function<void(CLI::App&, CommandSet&)> groups[] = {
        addBasicCommands,
        addLineStatsCommand,
        addParameterCommands,
        addLoadCommands,
        addFlashCommands,
        addFifoCommands,
        addMemoryTestCommands,
        addSerialPortCommands,
        addDiConditionAndSerialCommands,
        addSectorAndPasswordCommands,
        addLineTestCommand,
        addRecordCommand,
        addFullTestCommands,
        addMonitorCommand,
        addGraphCommand,
        addRemoteCommand,
        addAndonCommands,
        addModbusCommand,
        addOsdCommands,
        addScanCommand,
        addDifCommands,
        addPortsCommand,
        addCompletionCommand,
    };
    for (const auto& addGroup : groups) addGroup(app, set);
}

}  // namespace zet::cli
