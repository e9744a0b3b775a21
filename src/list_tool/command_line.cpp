// The command line of zelta-list, parsed by CLI11: one subcommand, its
// arguments, and --help and --version; then the command's own function.
#include <CLI/CLI.hpp>

#include "list_tool.h"

#ifndef ZELTA_VERSION
#define ZELTA_VERSION "unknown"
#endif

namespace {

// A list number as the drill has them.
CLI::Option* add_list_number(CLI::App& command, int& list)
{
    return command.add_option("N", list, "the list, 1 to 8: zelta_listN.txt in the working folder")
        ->required()
        ->check(CLI::Range(1, LIST_COUNT));
}

}  // namespace

int run_list_tool(int argc, char** argv)
{
    CLI::App app{"Makes, exports, checks and resets the word lists of zelta, the vocabulary drill.", "zelta-list"};
    app.set_version_flag("--version", "zelta-list " ZELTA_VERSION);
    app.require_subcommand(1);
    app.footer("Run 'zelta-list COMMAND --help' for what a command takes.");

    NewOptions make;
    std::string encoding = "utf-8";
    CLI::App* new_command = app.add_subcommand("new", "make list N from a text of words, one a line");
    add_list_number(*new_command, make.list);
    new_command->add_option("FILE", make.input_path,
                            "the words, each a line: a word, or a word, a tab and OK or NO; standard input if absent");
    new_command->add_option("--encoding", encoding, "the encoding of the words: utf-8 (the default) or cp932")
        ->check(CLI::IsMember({"utf-8", "cp932"}, CLI::ignore_case));
    new_command->add_flag("--force", make.force, "replace list N if it exists");

    int exported = 0;
    CLI::App* export_command = app.add_subcommand("export", "write list N as UTF-8: the word, a tab and the status");
    add_list_number(*export_command, exported);

    std::vector<int> checked;
    CLI::App* check_command = app.add_subcommand(
        "check", "report each line that the drill will not take as it looks; all lists if none named");
    check_command->add_option("N", checked, "the lists, 1 to 8")->check(CLI::Range(1, LIST_COUNT));

    int reset = 0;
    CLI::App* reset_command = app.add_subcommand("reset", "set every status of list N to NO, to start it afresh");
    add_list_number(*reset_command, reset);

    int focused = 0;
    CLI::App* focus_command =
        app.add_subcommand("focus", "move the entries of list N not yet remembered to the top, for the next test");
    add_list_number(*focus_command, focused);

    int shuffled = 0;
    std::optional<std::uint64_t> seed;
    CLI::App* shuffle_command = app.add_subcommand("shuffle", "put the entries of list N in a random order");
    add_list_number(*shuffle_command, shuffled);
    shuffle_command->add_option("--seed", seed, "the same seed gives the same order");

    CLI::App* stats_command = app.add_subcommand("stats", "show all eight lists at a glance, with bars");

    CLI::App* drill_command =
        app.add_subcommand("drill", "start the drill here, its Japanese shown in this terminal's character set");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0.
        return app.exit(error) == 0 ? EXIT_DONE : EXIT_USAGE;
    }
    if (CLI::detail::to_lower(encoding) == "cp932")
        make.encoding = Encoding::Cp932;

    if (new_command->parsed())
        return new_list(make);
    if (export_command->parsed())
        return export_list(exported);
    if (check_command->parsed())
        return check_lists(checked);
    if (reset_command->parsed())
        return reset_list(reset);
    if (focus_command->parsed())
        return focus_list(focused);
    if (shuffle_command->parsed())
        return shuffle_list(shuffled, seed);
    if (stats_command->parsed())
        return show_stats();
    if (drill_command->parsed())
        return view_drill();
    return EXIT_USAGE;  // not reached: one command is required
}
