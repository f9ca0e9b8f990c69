// zetctl params: the counter parameters, read by each terminal's firmware family and written as the
// parameter page writes them (same log lines, same report line).

#include "cli/Commands.h"
#include "core/pages/parameters/SetParametre.h"

namespace zet::cli {

namespace {

// The --p1..--p4 options as the page's fields: empty keeps the terminal's value where it can.
struct ParameterOptions {
    ParameterFields fields;
};

Outcome readParameters(const OperationContext& ctx, std::uint8_t address) {
    ZET& zet = ctx.zet;
    ParameterValues values;
    Outcome o{readTerminalParameters(zet, address, values), nlohmann::ordered_json::object()};
    // The family follows the numbers the identity just gave.
    const zetResultType& r = zet.globals().result;
    const ParameterFamily family = readFamily(VersionNumberOf(r.hardwareIdentity), VersionNumberOf(r.softwareIdentity));
    o.read["family"] = family == ParameterFamily::Extended ? "230/233" : family == ParameterFamily::Basic ? "121/122" : "none";
    for (int i = 0; i < kParameterCount; ++i) o.read["parameter" + std::to_string(i + 1)] = values[static_cast<std::size_t>(i)];
    return o;
}

}  // namespace

void addParameterCommands(CLI::App& app, CommandSet& set) {
    CLI::App* group = app.add_subcommand("params", "the four counter parameters");
    group->require_subcommand(1);

    auto read = std::make_unique<Command>();
    read->name = "params read";
    read->sub = group->add_subcommand("read", "read the parameters by the terminal's firmware family");
    read->sub->add_option("ADDRS", read->addresses, "terminal addresses: 5, 1,3,5-9")->required();
    read->run = readParameters;
    set.commands.push_back(std::move(read));

    auto options = std::make_shared<ParameterOptions>();
    auto write = std::make_unique<Command>();
    write->name = "params write";
    write->sub = group->add_subcommand(
        "write", "write the parameters; a parameter not given is kept where the firmware allows it (command 233), "
                 "command-122 terminals need --p1 and --p2");
    write->sub->add_option("ADDRS", write->addresses, "terminal addresses: 5, 1,3,5-9")->required();
    for (int i = 0; i < kParameterCount; ++i) {
        const std::string name = "--p" + std::to_string(i + 1);
        write->sub->add_option(name, options->fields[static_cast<std::size_t>(i)],
                               "parameter " + std::to_string(i + 1) + " (0.." +
                                   std::to_string(kParameterLimits[static_cast<std::size_t>(i)]) + ")");
    }
    write->validate = [options] {
        // Every field is checked before anything is sent, as the page does.
        for (int i = 0; i < kParameterCount; ++i) {
            const std::string& text = options->fields[static_cast<std::size_t>(i)];
            if (const auto problem = fieldProblem(i, text))
                return "--p" + std::to_string(i + 1) + " " + text + ": " + problem->en;
        }
        return std::string();
    };
    // The page's run over the target list, one terminal at a time: same port set-up, same log lines.
    write->run = [options](const OperationContext& ctx, std::uint8_t address) {
        ZET& zet = ctx.zet;
        TerminalReport report = setParametersOnTerminal(zet, address, options->fields);
        report.line.resize(report.line.size() - 2);  // without CR LF
        Outcome o{report.code, nlohmann::ordered_json::object()};
        o.read["report"] = report.line;
        return o;
    };
    set.commands.push_back(std::move(write));
}

}  // namespace zet::cli
