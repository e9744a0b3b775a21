#include "menu.h"

#include <algorithm>
#include <climits>

#include "messages/messages.h"
#include "platform/platform.h"
#include "study/study.h"
#include "wordlist/wordlist.h"

void print_menu(Console& con)
{
    write_text(con, MENU_TITLE);
    write_rule(con, MENU_RULE_WIDTH);
    for (std::string_view line : {MENU_LIST, MENU_TEST, MENU_RATIO, MENU_UNREMEMBERED, MENU_END})
        write_text(con, line);
    write_rule(con, MENU_RULE_WIDTH);
}

static bool is_digit(int byte)
{
    return byte >= '0' && byte <= '9';
}

std::optional<int> read_list_number(Console& con)
{
    if (!await_reply(con))
        return std::nullopt;
    int sign = peek_byte(con);
    if (sign == '+' || sign == '-')
        take_byte(con);
    if (!is_digit(peek_byte(con))) {
        skip_token_rest(con);  // so that a prompt asked again waits for new input
        return 0;
    }
    // Saturates one past INT_MAX, which is enough to tell it from any list.
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (int digit; is_digit(digit = peek_byte(con)); take_byte(con))
        value = std::min(value * 10 + (digit - '0'), limit);
    if (sign == '-')
        return static_cast<int>(-value);
    return static_cast<int>(std::min(value, limit - 1));
}

// Writes the prompt and reads the reply: the list number when it is one,
// else nothing, after writing `invalid` if the learner typed something.
static std::optional<int> choose_list(Console& con, std::string_view prompt, std::string_view invalid)
{
    write_text(con, prompt);
    std::optional<int> number = read_list_number(con);
    if (!number)
        return std::nullopt;
    if (!is_list_number(*number)) {
        write_text(con, invalid);
        return std::nullopt;
    }
    return number;
}

// L: the list, then which list it was.
static void list_command(Console& con, WordEntry& entry)
{
    write_text(con, "\n");
    std::optional<int> number = choose_list(con, LIST_PROMPT, LIST_INVALID_NUMBER);
    if (!number)
        return;
    show_list(con, list_path(*number), entry);
    write_text(con, LIST_SHOWN_BEFORE);
    write_integer(con, *number);
    write_text(con, LIST_SHOWN_AFTER);
}

// T: the prompt comes again, without a word, until a list number comes.
static void test_command(Console& con, WordEntry& entry)
{
    for (;;) {
        write_text(con, TEST_PROMPT);
        std::optional<int> number = read_list_number(con);
        if (!number)
            break;
        if (is_list_number(*number)) {
            run_word_test(con, list_path(*number), entry);
            break;
        }
    }
    write_text(con, "\n");
    write_text(con, TEST_END);
}

// P: a heading that names the list, then the report.
static void ratio_command(Console& con, WordEntry& entry)
{
    std::optional<int> number = choose_list(con, RATIO_PROMPT, RATIO_INVALID_NUMBER);
    if (!number)
        return;
    write_text(con, RATIO_HEADING_BEFORE);
    write_text(con, FULL_WIDTH_DIGITS[*number - 1]);
    write_text(con, RATIO_HEADING_AFTER);
    show_ratio(con, list_path(*number), entry);
}

// U: the words not yet remembered.
static void unremembered_command(Console& con, WordEntry& entry)
{
    std::optional<int> number = choose_list(con, UNREMEMBERED_PROMPT, UNREMEMBERED_INVALID_NUMBER);
    if (!number)
        return;
    show_unremembered(con, list_path(*number), entry);
    write_text(con, UNREMEMBERED_END);
}

static int finish(Console& con, int status)
{
    if (con.replies_ended)
        end_line(con);  // so that the shell's prompt starts a line of its own
    if (!flush_output(con)) {
        write_all(STDERR_FD, OUTPUT_FAILED.data(), OUTPUT_FAILED.size());
        return EXIT_OUTPUT_FAILED;
    }
    return status;
}

// E: one last prompt; whatever is typed ends the program.
static int end_program(Console& con)
{
    write_text(con, EXIT_PROMPT);
    read_list_number(con);
    return finish(con, EXIT_ENDED);
}

int run_menu(Console& con)
{
    WordEntry entry;  // lent to every command in turn
    while (!con.replies_ended) {
        print_menu(con);
        write_text(con, COMMAND_PROMPT);
        std::optional<unsigned char> command = read_token(con);
        if (!command)
            break;
        switch (*command) {
        case 'L':
        case 'l':
            list_command(con, entry);
            break;
        case 'T':
        case 't':
            test_command(con, entry);
            break;
        case 'P':
        case 'p':
            ratio_command(con, entry);
            break;
        case 'U':
        case 'u':
            unremembered_command(con, entry);
            break;
        case 'E':
        case 'e':
            return end_program(con);
        default:
            write_text(con, INVALID_COMMAND);
        }
    }
    return finish(con, EXIT_INPUT_ENDED);
}
