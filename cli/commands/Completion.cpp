#include "cli/commands/Completion.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/commands/Groups.h"

namespace zet::cli {

namespace {

// What the script knows of one command: its subcommands, its options, how many words each option takes
// and the choices of those that take one of a set.
struct CommandFacts {
    std::vector<std::string> subcommands;
    std::vector<std::string> options;
    std::map<std::string, int> valueCount;
    std::map<std::string, std::string> choices;
};

// "tr en" from a type name such as "TEXT:{tr,en}"; empty when the option takes any value.
std::string choicesOf(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    const auto open = type.find('{');
    const auto close = type.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    std::string list = type.substr(open + 1, close - open - 1);
    for (char& c : list) {
        // compgen expands its word list: a choice it would change (quotes, $, spaces) is not offered.
        if (c == ',') c = ' ';
        else if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("._+-:/@").find(c) == std::string_view::npos)
            return {};
    }
    return list;
}

void collect(const CLI::App& app, const std::string& path, std::map<std::string, CommandFacts>& out) {
    CommandFacts& facts = out[path];
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional() || option->get_group().empty()) continue;
        std::vector<std::string> names;
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
        for (const auto& name : option->get_snames()) names.push_back("-" + name);
        // A flag takes no word; an option at least one (--write-bios-image takes three).
        const int count = option->get_expected_max() == 0 ? 0 : std::max(1, option->get_items_expected_min());
        const std::string choices = choicesOf(*option);
        for (const auto& name : names) {
            facts.options.push_back(name);
            if (count > 0) facts.valueCount[name] = count;
            if (!choices.empty()) facts.choices[name] = choices;
        }
    }
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (sub->get_name().empty()) continue;
        facts.subcommands.push_back(sub->get_name());
        collect(*sub, path + " " + sub->get_name(), out);
    }
}

// A word for bash inside single quotes.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

// A bash function name for the program: letters, digits and underscores only.
std::string functionName(const std::string& program) {
    std::string name = "_";
    for (char c : program) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace

std::string bashCompletionScript(const CLI::App& app, const std::string& program) {
    std::map<std::string, CommandFacts> commands;
    collect(app, program, commands);
    const std::string fn = functionName(program);

    // Tables keyed by the command path ("zetctl clock"), and by path and option ("zetctl|--lang").
    std::ostringstream s;
    s << "# bash completion for " << program << ", made by `" << program << " completion bash`.\n"
      << "declare -gA " << fn << "_subcommands=(\n";
    for (const auto& [path, facts] : commands)
        if (!facts.subcommands.empty()) s << "  [" << quoted(path) << "]=" << quoted(joined(facts.subcommands)) << "\n";
    s << ")\ndeclare -gA " << fn << "_options=(\n";
    for (const auto& [path, facts] : commands)
        if (!facts.options.empty()) s << "  [" << quoted(path) << "]=" << quoted(joined(facts.options)) << "\n";
    s << ")\ndeclare -gA " << fn << "_value_count=(\n";
    for (const auto& [path, facts] : commands)
        for (const auto& [option, count] : facts.valueCount)
            s << "  [" << quoted(path + "|" + option) << "]=" << count << "\n";
    s << ")\ndeclare -gA " << fn << "_choices=(\n";
    for (const auto& [path, facts] : commands)
        for (const auto& [option, choices] : facts.choices)
            s << "  [" << quoted(path + "|" + option) << "]=" << quoted(choices) << "\n";
    s << ")\n\n";

    // The words before the cursor choose the command: a word that names a subcommand of the command so
    // far goes one level down, an option skips the words it takes. The cursor's word is then an option
    // of that command, a value of the option before it, or a subcommand.
    s << fn << "() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} path=" << quoted(program) << " word option='' i skip=0\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    word=${COMP_WORDS[i]}\n"
      << "    if ((skip > 0)); then\n"
      << "      ((skip--))\n"
      << "    elif [[ -n ${" << fn << "_value_count[\"$path|$word\"]} ]]; then\n"
      << "      option=$word\n"
      << "      skip=${" << fn << "_value_count[\"$path|$word\"]}\n"
      << "      # --option=value is split at = by bash: the value follows the =.\n"
      << "      [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))\n"
      << "    elif [[ \" ${" << fn << "_subcommands[$path]} \" == *\" $word \"* ]]; then\n"
      << "      path=\"$path $word\"\n"
      << "    fi\n"
      << "  done\n"
      << "  COMPREPLY=()\n"
      << "  if ((skip > 0)); then\n"
      << "    # A value: the option's choices, else file names (complete -o default).\n"
      << "    local choices=${" << fn << "_choices[\"$path|$option\"]}\n"
      << "    # Right after --option= the word is the = itself, which a choice would replace.\n"
      << "    [[ $cur == = ]] && return 0\n"
      << "    [[ -n $choices ]] && COMPREPLY=($(compgen -W \"$choices\" -- \"$cur\"))\n"
      << "    return 0\n"
      << "  fi\n"
      << "  if [[ $cur == -* ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"${" << fn << "_options[$path]}\" -- \"$cur\"))\n"
      << "  else\n"
      << "    COMPREPLY=($(compgen -W \"${" << fn << "_subcommands[$path]}\" -- \"$cur\"))\n"
      << "  fi\n"
      << "  return 0\n"
      << "}\n"
      << "complete -o default -F " << fn << " " << program << "\n";
    return s.str();
}

void addCompletionCommand(CLI::App& app, CommandSet& set) {
    Command& completion = addCommand(app, set, "completion", "completion",
                                     "print the shell completion script for zetctl (bash; the package installs it): "
                                     "source <(zetctl completion bash)",
                                     noAddresses());
    completion.sub->add_option("SHELL", "the shell: bash")->required()->check(CLI::IsMember({"bash"}));
    completion.needs = LineNeeds::Nothing;
    completion.runLine = [&app](Session&, const std::vector<std::uint8_t>&, const Printer& printer) {
        printer.out << bashCompletionScript(app, "zetctl");
        return kExitOk;
    };
}

}  // namespace zet::cli
