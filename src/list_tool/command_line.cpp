// The command line of zelta-list, parsed by CLI11: one command, its
// arguments, and --help and --version; then the command's own function.
// Each command is a subcommand and the function that runs it: one more
// command is one more entry in the table that command_table builds.
#include "list_tool.h"

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <limits>
#include <sstream>

#include "commands.h"
#include "list_range.h"
#include "platform/platform.h"
#include "text.h"
#include "wordlist/wordlist.h"
#include "words.h"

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
const CLI::Validator SEED(
    [](const std::string& text) {
        return parse_seed(text) ? ""
                                : quoted_piece(printable(text)) + " is no seed: give a whole number from 0 to " +
                                      std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", such as 7";
    },
    "");

// The names --encoding takes, in any case: the usual ones of each encoding.
struct EncodingName {
    std::string_view name;
    Encoding encoding;
};
constexpr EncodingName ENCODING_NAMES[] = {
    {"utf-8", Encoding::Utf8},        {"utf8", Encoding::Utf8},       {"cp932", Encoding::Cp932},
    {"sjis", Encoding::Cp932},        {"shift_jis", Encoding::Cp932}, {"shift-jis", Encoding::Cp932},
    {"windows-31j", Encoding::Cp932}, {"ms932", Encoding::Cp932},
};

std::optional<Encoding> encoding_named(const std::string& given)
{
    std::string name = CLI::detail::to_lower(given);
    for (const EncodingName& known : ENCODING_NAMES)
        if (known.name == name)
            return known.encoding;
    return std::nullopt;
}

// "utf-8 or utf8 for UTF-8, cp932, ... or ms932 for code page 932".
std::string encoding_names()
{
    std::string text;
    for (Encoding encoding : {Encoding::Utf8, Encoding::Cp932}) {
        std::vector<std::string> names;
        for (const EncodingName& known : ENCODING_NAMES)
            if (known.encoding == encoding)
                names.emplace_back(known.name);
        text += (text.empty() ? "" : ", ") + listed(names, " or ") +
                (encoding == Encoding::Utf8 ? " for UTF-8" : " for code page 932");
    }
    return text + ", in any case";
}

const CLI::Validator ENCODING(
    [](const std::string& text) {
        return encoding_named(text) ? ""
                                    : quoted_piece(printable(text)) +
                                          " is no encoding that zelta-list knows; it takes " + encoding_names();
    },
    "");

// What the N of a command that takes one list, and no range, is.
constexpr const char* ONE_LIST_HELP = "the list, 1 to 8";

// A value of each option as it is written, for a message that says it is
// missing or wrong; an option not named here is said to take what its
// help says.
std::string value_form(const CLI::Option& option)
{
    const std::string& name = option.get_name();
    if (name == "N" && option.get_description() == ONE_LIST_HELP)
        return "a list, 1 to " + std::to_string(LIST_COUNT);
    if (name == "N")
        return "a list, 1 to " + std::to_string(LIST_COUNT) + ", or a range of them, as 1-4";
    if (name == "--seed")
        return "a whole number, such as 7";
    if (name == "--encoding")
        return encoding_names();
    if (name == "--format")
        return "words, tsv or csv";
    if (name == "--column")
        return "a field, counted from 1, such as 2";
    if (option.get_expected_max() == 0)
        return "no value";
    return option.get_description();
}

// Each of `arguments` quoted as it can be shown.
std::vector<std::string> each_quoted(const std::vector<std::string>& arguments)
{
    std::vector<std::string> shown;
    for (const std::string& argument : arguments)
        shown.push_back(quoted_piece(printable(argument)));
    return shown;
}

// The edits that make one name of the other, each a letter put in, left
// out or changed, or two side by side swapped, as typing slips them.
std::size_t edit_distance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t changed = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, changed});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// A name is taken for what was meant where it is one slip away from what
// was typed, or one for every this many letters typed.
constexpr std::size_t LETTERS_A_SLIP = 3;

// "; did you mean "stats"?", naming the names nearest to `typed` where any
// is near enough to be what was meant; else nothing.
std::string did_you_mean(std::string_view typed, const std::vector<std::string>& names)
{
    std::string lower = CLI::detail::to_lower(std::string(typed));
    std::size_t nearest = std::max<std::size_t>(1, typed.size() / LETTERS_A_SLIP);
    std::vector<std::string> meant;
    for (const std::string& name : names) {
        std::size_t distance = edit_distance(lower, name);
        if (distance > nearest)
            continue;
        if (distance < nearest) {
            nearest = distance;
            meant.clear();
        }
        meant.push_back(name);
    }
    return meant.empty() ? "" : "; did you mean " + listed(each_quoted(meant), " or ") + "?";
}

// A list number as the drill has them, or a range of them.
CLI::Option* add_lists(CLI::App& command, std::string& lists, const std::string& what)
{
    return command.add_option("N", lists, what)->check(LIST_RANGE)->type_name("");
}

const CLI::Validator ONE_LIST(
    [](const std::string& text) {
        std::optional<ListRange> lists = parse_list_range(text);
        if (lists && lists->first != lists->last)
            return quoted_piece(printable(text)) + " is a range: give one list, 1 to " + std::to_string(LIST_COUNT);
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
        return quoted_piece(printable(text)) + " is no field: they are counted from 1, the second as 2";
    },
    "");

// The formats of a text of words that new takes, by their names.
struct FormatName {
    std::string_view name;
    TextFormat format;
};
constexpr FormatName FORMAT_NAMES[] = {
    {"words", TextFormat::Words},
    {"tsv", TextFormat::Tsv},
    {"csv", TextFormat::Csv},
};

std::optional<TextFormat> format_named(const std::string& given)
{
    std::string name = CLI::detail::to_lower(given);
    for (const FormatName& known : FORMAT_NAMES)
        if (known.name == name)
            return known.format;
    return std::nullopt;
}

const CLI::Validator FORMAT(
    [](const std::string& text) {
        return format_named(text) ? ""
                                  : quoted_piece(printable(text)) +
                                        " is no format that new takes; it takes words, tsv or csv, in any case";
    },
    "");

// Lists as given, the validator having passed them.
ListRange lists_of(const std::string& text)
{
    return parse_list_range(text).value_or(ListRange{1, LIST_COUNT});
}

// The lists of the ranges given, each once, in the order first parsed.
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

std::vector<std::string> command_names(const std::vector<Command>& commands)
{
    std::vector<std::string> names;
    for (const Command& command : commands)
        names.push_back(command.app->get_name());
    return names;
}

const CLI::App* command_named(const std::vector<Command>& commands, std::string_view name)
{
    for (const Command& command : commands)
        if (command.app->get_name() == name)
            return command.app;
    return nullptr;
}

constexpr std::string_view RUN_HELP = "Run 'zelta-list help' for what each command takes.";

// Where no command is named, or an argument that is none: the command
// meant, where one is near it, else every command.
int no_such_command(const std::vector<Command>& commands, std::optional<std::string_view> name)
{
    std::vector<std::string> names = command_names(commands);
    std::string meant = name ? did_you_mean(*name, names) : "";
    if (!name)
        complain("a command is needed; the commands are " + listed(names));
    else if (name->starts_with('-'))
        complain(quoted_piece(printable(*name)) +
                 " is no option of zelta-list itself, which takes --help and --version: a command's options go "
                 "after it, as in 'zelta-list new 1 --force'; the commands are " +
                 listed(names));
    else if (meant.empty())
        complain(quoted_piece(printable(*name)) + " is no command; the commands are " + listed(names));
    else
        complain(quoted_piece(printable(*name)) + " is no command" + meant);
    write_errors(std::string(RUN_HELP) + "\n");
    return EXIT_USAGE;
}

// The option of `command` that CLI11's message `what` is about: each of
// its messages names the option at fault as a word of its own ("--seed:",
// "N is required").
const CLI::Option* option_named_in(const CLI::App& command, std::string_view what)
{
    while (!what.empty()) {
        std::size_t end = std::min(what.find(' '), what.size());
        std::string word(what.substr(0, end));
        while (!word.empty() && (word.back() == ':' || word.back() == ','))
            word.pop_back();
        for (const CLI::Option* option : command.get_options())
            if (!word.empty() && option->get_name() == word)
                return option;
        what.remove_prefix(std::min(end + 1, what.size()));
    }
    return nullptr;
}

// An argument that CLI11 found no place for, which names an option: "-x",
// "--forse=1", but not a negative number.
bool names_an_option(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-' && (argument[1] < '0' || argument[1] > '9');
}

// What `command` was given that it has no place for: options it does not
// have, or more arguments than it takes.
std::string what_is_extra(const CLI::App& command)
{
    std::vector<std::string> unknown;  // the options, without a value given them
    std::vector<std::string> extra;
    for (const std::string& argument : command.remaining()) {
        if (names_an_option(argument))
            unknown.push_back(argument.substr(0, argument.find('=')));
        else
            extra.push_back(argument);
    }
    std::vector<std::string> options;
    bool takes_arguments = false;
    for (const CLI::Option* option : command.get_options()) {
        if (option->nonpositional())
            options.push_back(option->get_name());
        else
            takes_arguments = true;
    }
    if (!unknown.empty()) {
        std::string meant = unknown.size() == 1 ? did_you_mean(unknown.front(), options) : "";
        return command.get_name() + " has no option " + listed(each_quoted(unknown), " or ") + meant;
    }
    return command.get_name() + (takes_arguments ? " takes no more arguments: " : " takes no arguments: ") +
           listed(each_quoted(extra)) + (extra.size() == 1 ? " is one too many" : " are too many");
}

// CLI11's finding about the arguments of `command`, said as the other
// messages are, for any command and option: CLI11's own words are kept
// only for the validators of this program, which are written in them.
std::string usage_finding(const CLI::App& command, const CLI::Error& error)
{
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr)
        return what_is_extra(command);
    const CLI::Option* option = option_named_in(command, error.what());
    if (option == nullptr)
        return error.what();
    const std::string& name = option->get_name();
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr)
        return name + " is missing: " + value_form(*option);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        if (option->count() > 1)
            return name + " is given " + std::to_string(option->count()) + " times; give it once";
        return name + " needs a value: " + value_form(*option);
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr && !option->results().empty())
        return name + " takes " + value_form(*option) + ", not " + quoted_piece(printable(option->results().back()));
    return error.what();  // a validator's: "N: ..."
}

// A usage error as the other messages are, and where to read more.
std::string usage_error(const CLI::App* app, const CLI::Error& error)
{
    std::vector<CLI::App*> given = app->get_subcommands();
    const CLI::App& command = given.empty() ? *app : *given.front();
    std::string text = "zelta-list: " + usage_finding(command, error) + "\n";
    if (given.empty())
        return text + std::string(RUN_HELP) + "\n";
    return text + "Run 'zelta-list help " + command.get_name() + "' for what it takes.\n";
}

// A command line that CLI11 takes but the command does not, said as a
// usage error is.
int usage_refused(const CLI::App& command, const std::string& why)
{
    complain(why);
    write_errors("Run 'zelta-list help " + command.get_name() + "' for what it takes.\n");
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

// What the command line gives each command, as CLI11 parses it: the text
// of each range or list as given, and each option's value.
struct Arguments {
    std::string new_range;
    std::string new_file;  // empty, or "-", for standard input
    std::string encoding = "utf-8";
    std::string format = "words";
    std::optional<int> column;
    bool header = false;
    bool force = false;
    std::string add_range;
    std::vector<std::string> words;
    std::string edit_list_text;
    std::string export_range;
    std::vector<std::string> check_ranges;
    std::string reset_range;
    std::string focus_range;
    std::string shuffle_range;
    std::string seed;
    std::string stats_range = "1-" + std::to_string(LIST_COUNT);
    std::string help_asked;
};

// new, and what it is given, made into its options.
Command new_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command = app.add_subcommand(
        "new", "make list N, or the lists of a range N-M, from a text of words, one a line, or of fields");
    add_lists(*command, parsed.new_range,
              "the list, 1 to 8 (zelta_listN.txt in the working folder), or a range, as 1-4: "
              "the words fill its lists in turn, 60 a list")
        ->required();
    command->add_option("FILE", parsed.new_file,
                        "the words, each a line: a word, or a word, a tab and OK or NO; standard input if absent");
    command
        ->add_option("--encoding", parsed.encoding,
                     "the encoding of the words, utf-8 (the default) or cp932: " + encoding_names())
        ->check(ENCODING)
        ->type_name("NAME");
    command
        ->add_option("--format", parsed.format,
                     "words (the default), or tsv or csv: a text of fields, a tab or a comma between them, as "
                     "spreadsheets and flashcard programs export them, of which the first is the word")
        ->check(FORMAT)
        ->type_name("FORMAT");
    command->add_option("--column", parsed.column, "tsv and csv: the field that holds the word, from 1")
        ->check(FIELD_NUMBER)
        ->type_name("N");
    command->add_flag("--header", parsed.header, "tsv and csv: pass over the first line, which names the columns");
    command->add_flag("--force", parsed.force, "replace the lists that exist");
    return {command, [command, &parsed] {
                NewOptions options;
                options.lists = lists_of(parsed.new_range);
                if (!parsed.new_file.empty() && parsed.new_file != "-")
                    options.words_file = parsed.new_file;
                options.rules.encoding = encoding_named(parsed.encoding).value_or(Encoding::Utf8);
                options.rules.format = format_named(parsed.format).value_or(TextFormat::Words);
                if (options.rules.format == TextFormat::Words && (parsed.column || parsed.header))
                    return usage_refused(*command, std::string(parsed.column ? "--column" : "--header") +
                                                       " is for a text of fields: add --format tsv or --format csv");
                options.rules.column = parsed.column.value_or(1);
                options.rules.header = parsed.header;
                options.force = parsed.force;
                return new_list(options);
            }};
}

Command add_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command =
        app.add_subcommand("add", "add words at the end of list N, or of the lists of a range N-M, not yet remembered");
    add_lists(*command, parsed.add_range, "the list, 1 to 8, or a range, as 1-4: the words fill its lists in turn")
        ->required();
    command->add_option("WORD", parsed.words, "the words; if none, those on standard input, one a line")->type_name("");
    return {command, [&parsed] { return add_words(lists_of(parsed.add_range), parsed.words); }};
}

Command edit_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command = app.add_subcommand(
        "edit", "open list N in the editor that VISUAL or EDITOR names, as export writes it, and make it again");
    command->add_option("N", parsed.edit_list_text, ONE_LIST_HELP)->check(ONE_LIST)->type_name("")->required();
    return {command, [&parsed] { return edit_list(lists_of(parsed.edit_list_text).first); }};
}

Command export_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command =
        app.add_subcommand("export", "write list N, or a range N-M, as UTF-8: the word, a tab and the status");
    add_lists(*command, parsed.export_range, "the list, 1 to 8, or a range, as 1-4")->required();
    return {command, [&parsed] { return export_list(lists_of(parsed.export_range)); }};
}

Command check_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command = app.add_subcommand(
        "check", "report each line that the drill will not take as it looks; all lists if none named");
    command->add_option("N", parsed.check_ranges, "the lists, 1 to 8, or ranges, as 1-4")
        ->check(LIST_RANGE)
        ->type_name("");
    return {command, [&parsed] { return check_lists(lists_named(parsed.check_ranges)); }};
}

Command reset_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command =
        app.add_subcommand("reset", "set every status of list N, or of a range N-M, to NO, to start afresh");
    add_lists(*command, parsed.reset_range, "the list, 1 to 8, or a range, as 1-4")->required();
    return {command, [&parsed] { return for_each_list(lists_of(parsed.reset_range), reset_list); }};
}

Command focus_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command = app.add_subcommand(
        "focus", "move the entries of list N (or of each of N-M) not yet remembered to the top, for the next test");
    add_lists(*command, parsed.focus_range, "the list, 1 to 8, or a range, as 1-4")->required();
    return {command, [&parsed] { return for_each_list(lists_of(parsed.focus_range), focus_list); }};
}

Command shuffle_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command =
        app.add_subcommand("shuffle", "put the entries of list N (or of each of N-M) in a random order");
    add_lists(*command, parsed.shuffle_range, "the list, 1 to 8, or a range, as 1-4")->required();
    CLI::Option* seed_option =
        command
            ->add_option("--seed", parsed.seed,
                         "a whole number from 0 to 18446744073709551615: the same seed gives the same order")
            ->check(SEED)
            ->type_name("S");
    return {command, [&parsed, seed_option] {
                std::optional<std::uint64_t> seed;
                if (seed_option->count() > 0)
                    seed = parse_seed(parsed.seed);
                return for_each_list(lists_of(parsed.shuffle_range),
                                     [&](int list) { return shuffle_list(list, seed); });
            }};
}

Command stats_command(CLI::App& app, Arguments& parsed)
{
    CLI::App* command =
        app.add_subcommand("stats", "show all eight lists, or those of a range N-M, at a glance, with bars");
    add_lists(*command, parsed.stats_range, "the lists to show, as 1-4; all eight if absent");
    return {command, [&parsed] { return show_stats(lists_of(parsed.stats_range)); }};
}

Command drill_command(CLI::App& app)
{
    CLI::App* command =
        app.add_subcommand("drill", "start the drill here, its Japanese shown in this terminal's character set");
    return {command, [] { return view_drill(); }};
}

// help, which shows the commands of `commands` once they are all there.
Command help_command(CLI::App& app, Arguments& parsed, const std::vector<Command>& commands)
{
    CLI::App* command = app.add_subcommand("help", "show the commands, or what COMMAND takes");
    command->add_option("COMMAND", parsed.help_asked, "the command");
    return {command, [&app, &parsed, &commands] { return show_help(app, commands, parsed.help_asked); }};
}

// Every command of `app`, in the order that help shows them.
std::vector<Command> command_table(CLI::App& app, Arguments& parsed)
{
    std::vector<Command> commands;
    for (auto command : {new_command, add_command, edit_command, export_command, check_command, reset_command,
                         focus_command, shuffle_command, stats_command})
        commands.push_back(command(app, parsed));
    commands.push_back(drill_command(app));
    return commands;
}

// The command line `argc` and `argv` parsed, and its command run: its
// exit status.
int run_command_line(int argc, char** argv)
{
    CLI::App app{"", "zelta-list"};
    app.set_version_flag("-v,--version", "zelta-list " ZELTA_VERSION);
    app.require_subcommand(1);
    app.footer("Run 'zelta-list help COMMAND' for what a command takes.");
    app.failure_message(usage_error);
    Arguments parsed;
    std::vector<Command> commands = command_table(app, parsed);
    commands.push_back(help_command(app, parsed, commands));

    // The first line of --help names every command.
    app.description("Commands for the word lists of zelta, the vocabulary drill: " + listed(command_names(commands)) +
                    ".");

    // No command, or an argument where the command belongs: CLI11 would only
    // say that a command is required.
    if (argc < 2)
        return no_such_command(commands, std::nullopt);
    if (command_named(commands, argv[1]) == nullptr && app.get_option_no_throw(argv[1]) == nullptr)
        return no_such_command(commands, argv[1]);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0. What CLI11
        // says goes out as the rest of the program's text does.
        std::ostringstream said;
        std::ostringstream usage;
        int status = app.exit(error, said, usage) == 0 ? EXIT_DONE : EXIT_USAGE;
        write_errors(usage.str());
        return write_output(said.str()) ? status : EXIT_REFUSED;
    }
    for (const Command& command : commands)
        if (command.app->parsed())
            return command.run();
    return EXIT_USAGE;  // not reached: one command is required
}

}  // namespace

int run_list_tool(int argc, char** argv)
{
    std::vector<std::string> arguments = program_arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int status = run_command_line(static_cast<int>(arguments.size()), pointers.data());
    // What is still on its way to standard output must get there for the
    // command to be done.
    if (!flush_text(TextStream::Output) && status == EXIT_DONE) {
        complain("cannot write standard output");
        status = EXIT_REFUSED;
    }
    return status;
}
