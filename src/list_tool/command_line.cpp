// The command line of zelta-list, parsed by CLI11: one command, its
// arguments, and --help and --version; then the command's own function.
// Each command is a subcommand and the function that runs it: one more
// command is one more entry in the table that run_list_tool builds.
#include <charconv>

#include <CLI/CLI.hpp>

#include "list_tool.h"

#ifndef ZELTA_VERSION
#define ZELTA_VERSION "unknown"
#endif

namespace {

// A command, and what runs it once its arguments are parsed.
struct Command {
    CLI::App* app;
    std::function<int()> run;
};

const CLI::Validator LIST_RANGE([](const std::string& text) { return why_no_list_range(text); }, "");

// A list number as the drill has them, or a range of them.
CLI::Option* add_lists(CLI::App& command, std::string& lists, const std::string& what)
{
    return command.add_option("N", lists, what)->check(LIST_RANGE)->type_name("");
}

const CLI::Validator ONE_LIST(
    [](const std::string& text) {
        std::optional<ListRange> lists = parse_list_range(text);
        if (lists && lists->first != lists->last)
            return ::quoted(printable(text)) + " is a range: give one list, 1 to " + std::to_string(LIST_COUNT);
        return why_no_list_range(text);
    },
    "");

// A field of a line, counted from 1.
const CLI::Validator FIELD_NUMBER(
    [](const std::string& text) {
        int number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc{} && end == text.data() + text.size() && number >= 1)
            return std::string();
        return ::quoted(printable(text)) + " is no field: they are counted from 1, the second as 2";
    },
    "");

// Lists as given, the validator having passed them.
ListRange lists_of(const std::string& text)
{
    return parse_list_range(text).value_or(ListRange{1, LIST_COUNT});
}

// The lists of the ranges given, each once, in the order first given.
std::vector<int> lists_named(const std::vector<std::string>& given)
{
    std::vector<int> lists;
    for (const std::string& text : given) {
        ListRange range = lists_of(text);
        for (int list = range.first; list <= range.last; ++list)
            if (std::find(lists.begin(), lists.end(), list) == lists.end())
                lists.push_back(list);
    }
    return lists;
}

// `each` for every list of the range, each however the one before went;
// the worst status.
int for_each_list(ListRange lists, const std::function<int(int)>& each)
{
    int status = EXIT_DONE;
    for (int list = lists.first; list <= lists.last; ++list)
        status = std::max(status, each(list));
    return status;
}

// "new, export, ... and help".
std::string command_names(const std::vector<Command>& commands)
{
    std::vector<std::string> names;
    for (const Command& command : commands)
        names.push_back(command.app->get_name());
    return listed(names);
}

const CLI::App* command_named(const std::vector<Command>& commands, std::string_view name)
{
    for (const Command& command : commands)
        if (command.app->get_name() == name)
            return command.app;
    return nullptr;
}

constexpr std::string_view RUN_HELP = "Run 'zelta-list help' for what each command takes.";

// Where no command is named, or an argument that is none.
int no_such_command(const std::vector<Command>& commands, std::optional<std::string_view> name)
{
    std::string what = name ? ::quoted(printable(*name)) + " is no command" : "a command is needed";
    complain(what + "; the commands are " + command_names(commands));
    std::fwrite(RUN_HELP.data(), 1, RUN_HELP.size(), stderr);
    std::fputc('\n', stderr);
    return EXIT_USAGE;
}

// A usage error as the other messages are, and where to read more.
std::string usage_error(const CLI::App* app, const CLI::Error& error)
{
    std::string what = error.what();
    // Two of CLI11's own messages that say less than they might.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && what == "N is required")
        what = "N is missing: a list, 1 to " + std::to_string(LIST_COUNT) + ", or a range of them, as 1-4";
    else if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr && what.find("--seed") != std::string::npos)
        what = "--seed takes a whole number, such as 7";
    std::string text = "zelta-list: " + what + "\n";
    std::vector<CLI::App*> given = app->get_subcommands();
    if (given.empty())
        return text + std::string(RUN_HELP) + "\n";
    return text + "Run 'zelta-list help " + given.front()->get_name() + "' for what it takes.\n";
}

// A command line that CLI11 takes but the command does not, said as a
// usage error is.
int usage_refused(const CLI::App& command, const std::string& why)
{
    complain(why);
    std::string text = "Run 'zelta-list help " + command.get_name() + "' for what it takes.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return EXIT_USAGE;
}

// help [COMMAND]: as --help does.
int show_help(const CLI::App& app, const std::vector<Command>& commands, const std::string& asked)
{
    if (asked.empty()) {
        // Not app.help(), which would show the help command's own.
        return write_output(app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal))
                   ? EXIT_DONE
                   : EXIT_REFUSED;
    }
    const CLI::App* command = command_named(commands, asked);
    if (command == nullptr)
        return no_such_command(commands, asked);
    return write_output(command->help(app.get_name())) ? EXIT_DONE : EXIT_REFUSED;
}

}  // namespace

int run_list_tool(int argc, char** argv)
{
    CLI::App app{"", "zelta-list"};
    app.set_version_flag("-v,--version", "zelta-list " ZELTA_VERSION);
    app.require_subcommand(1);
    app.footer("Run 'zelta-list help COMMAND' for what a command takes.");
    app.failure_message(usage_error);
    std::vector<Command> commands;

    NewOptions make;
    std::string made;
    std::string encoding = "utf-8";
    std::string format = "words";
    std::optional<int> column;
    CLI::App* new_command = app.add_subcommand(
        "new", "make list N, or the lists of a range N-M, from a text of words, one a line, or of fields");
    add_lists(*new_command, made,
              "the list, 1 to 8 (zelta_listN.txt in the working folder), or a range, as 1-4: "
              "the words fill its lists in turn, 60 a list")
        ->required();
    new_command->add_option("FILE", make.input_path,
                            "the words, each a line: a word, or a word, a tab and OK or NO; standard input if absent");
    new_command->add_option("--encoding", encoding, "the encoding of the words: utf-8 (the default) or cp932")
        ->check(CLI::IsMember({"utf-8", "cp932"}, CLI::ignore_case));
    new_command
        ->add_option("--format", format,
                     "words (the default), or tsv or csv: a text of fields, a tab or a comma between them, as "
                     "spreadsheets and flashcard programs export them, of which the first is the word")
        ->check(CLI::IsMember({"words", "tsv", "csv"}, CLI::ignore_case));
    new_command->add_option("--column", column, "tsv and csv: the field that holds the word, from 1")
        ->check(FIELD_NUMBER)
        ->type_name("N");
    new_command->add_flag("--header", make.rules.header,
                          "tsv and csv: pass over the first line, which names the columns");
    new_command->add_flag("--force", make.force, "replace the lists that exist");
    commands.push_back({new_command, [&] {
                            make.lists = lists_of(made);
                            if (CLI::detail::to_lower(encoding) == "cp932")
                                make.rules.encoding = Encoding::Cp932;
                            std::string named = CLI::detail::to_lower(format);
                            make.rules.format = named == "tsv"   ? TextFormat::Tsv
                                                : named == "csv" ? TextFormat::Csv
                                                                 : TextFormat::Words;
                            if (make.rules.format == TextFormat::Words && (column || make.rules.header))
                                return usage_refused(*new_command, std::string(column ? "--column" : "--header") +
                                                                       " is for a text of fields: add --format tsv "
                                                                       "or --format csv");
                            make.rules.column = column.value_or(1);
                            return new_list(make);
                        }});

    std::string added_to;
    std::vector<std::string> words;
    CLI::App* add_command =
        app.add_subcommand("add", "add words at the end of list N, or of the lists of a range N-M, not yet remembered");
    add_lists(*add_command, added_to, "the list, 1 to 8, or a range, as 1-4: the words fill its lists in turn")
        ->required();
    add_command->add_option("WORD", words, "the words; if none, those on standard input, one a line")->type_name("");
    commands.push_back({add_command, [&] { return add_words(lists_of(added_to), words); }});

    std::string edited;
    CLI::App* edit_command = app.add_subcommand(
        "edit", "open list N in the editor that VISUAL or EDITOR names, as export writes it, and make it again");
    edit_command->add_option("N", edited, "the list, 1 to 8")->check(ONE_LIST)->type_name("")->required();
    commands.push_back({edit_command, [&] { return edit_list(lists_of(edited).first); }});

    std::string exported;
    CLI::App* export_command =
        app.add_subcommand("export", "write list N, or a range N-M, as UTF-8: the word, a tab and the status");
    add_lists(*export_command, exported, "the list, 1 to 8, or a range, as 1-4")->required();
    commands.push_back({export_command, [&] { return export_list(lists_of(exported)); }});

    std::vector<std::string> checked;
    CLI::App* check_command = app.add_subcommand(
        "check", "report each line that the drill will not take as it looks; all lists if none named");
    check_command->add_option("N", checked, "the lists, 1 to 8, or ranges, as 1-4")->check(LIST_RANGE)->type_name("");
    commands.push_back({check_command, [&] { return check_lists(lists_named(checked)); }});

    std::string reset;
    CLI::App* reset_command =
        app.add_subcommand("reset", "set every status of list N, or of a range N-M, to NO, to start afresh");
    add_lists(*reset_command, reset, "the list, 1 to 8, or a range, as 1-4")->required();
    commands.push_back({reset_command, [&] { return for_each_list(lists_of(reset), reset_list); }});

    std::string focused;
    CLI::App* focus_command = app.add_subcommand(
        "focus", "move the entries of list N (or of each of N-M) not yet remembered to the top, for the next test");
    add_lists(*focus_command, focused, "the list, 1 to 8, or a range, as 1-4")->required();
    commands.push_back({focus_command, [&] { return for_each_list(lists_of(focused), focus_list); }});

    std::string shuffled;
    std::optional<std::uint64_t> seed;
    CLI::App* shuffle_command =
        app.add_subcommand("shuffle", "put the entries of list N (or of each of N-M) in a random order");
    add_lists(*shuffle_command, shuffled, "the list, 1 to 8, or a range, as 1-4")->required();
    shuffle_command->add_option("--seed", seed, "the same seed gives the same order");
    commands.push_back(
        {shuffle_command,
         [&] { return for_each_list(lists_of(shuffled), [&](int list) { return shuffle_list(list, seed); }); }});

    std::string counted = "1-" + std::to_string(LIST_COUNT);
    CLI::App* stats_command =
        app.add_subcommand("stats", "show all eight lists, or those of a range N-M, at a glance, with bars");
    add_lists(*stats_command, counted, "the lists to show, as 1-4; all eight if absent");
    commands.push_back({stats_command, [&] { return show_stats(lists_of(counted)); }});

    CLI::App* drill_command =
        app.add_subcommand("drill", "start the drill here, its Japanese shown in this terminal's character set");
    commands.push_back({drill_command, [] { return view_drill(); }});

    std::string asked;
    CLI::App* help_command = app.add_subcommand("help", "show the commands, or what COMMAND takes");
    help_command->add_option("COMMAND", asked, "the command");
    commands.push_back({help_command, [&] { return show_help(app, commands, asked); }});

    // The first line of --help names every command.
    app.description("Commands for the word lists of zelta, the vocabulary drill: " + command_names(commands) + ".");

    // No command, or an argument where the command belongs: CLI11 would only
    // say that a command is required.
    if (argc < 2)
        return no_such_command(commands, std::nullopt);
    if (command_named(commands, argv[1]) == nullptr && app.get_option_no_throw(argv[1]) == nullptr)
        return no_such_command(commands, argv[1]);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0.
        return app.exit(error) == 0 ? EXIT_DONE : EXIT_USAGE;
    }
    for (const Command& command : commands)
        if (command.app->parsed())
            return command.run();
    return EXIT_USAGE;  // not reached: one command is required
}
