// zelta-list new --format tsv and csv: the words taken from a text of
// fields, as spreadsheets and flashcard programs export a deck, a card a
// line; and what new does with the words of any text, as before.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

// The table-driven tests go through made(), which works on list 1 alone. A test that needs an
// older list kept, or a range of lists, calls tool() itself. The text always arrives on standard
// input, which is why messages name it as <stdin>.
class TextOfFields : public ToolSession {
  protected:
    // new 1 over the text, with `options`; the list it made, or "" when it
    // made none.
    std::string made(const std::string& text, const std::vector<std::string>& options, RunResult* result = nullptr)
    {
        // One test calls this many times in the same folder. Without the removal the second case
        // would be refused because list 1 already exists, and has_list below could report the list
        // of the case before.
        fs::remove(file(list_name(1)));
        std::vector<std::string> arguments = {"new", "1"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        RunResult run = tool(arguments, text);
        if (result != nullptr)
            *result = run;
        // An empty list file would give "" too, so callers that care also look at the exit status
        // in `result`: 0 for a list made, 1 for a text refused.
        return has_list(1) ? list(1) : "";
    }
};

// Expected lists are compared byte for byte: CRLF after each entry, code page 932 for the words,
// and NO as the status, whatever the other fields hold. Entries are numbered by word and not by
// line: in the flashcard export "#tag" stands on the sixth line and becomes entry 2, since the #
// lines and the empty line before the first card are passed over while a # line after it is a
// card.
TEST_F(TextOfFields, EachFormatGivesItsWords)
{
    // `text` is UTF-8 unless the options name an encoding. In the code page 932 case the second
    // byte of two characters is 0x5C, the backslash of ASCII, so a reader that went byte by byte
    // could take it for one.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        std::string list;
    } cases[] = {
        {"tsv", "apple\tりんご\tfruit\r\nbread\tパン\n", {"--format", "tsv"}, "1,apple,NO\r\n2,bread,NO\r\n"},
        {"tsv, the second column",
         "apple\tりんご\tfruit\nbread\tパン\n",
         {"--format=tsv", "--column", "2"},
         "1,\x82\xE8\x82\xF1\x82\xB2,NO\r\n2,\x83\x70\x83\x93,NO\r\n"},
        {"tsv, a flashcard program's export",
         "#separator:tab\n#html:false\n#columns:Front\tBack\n\napple\tりんご\n#tag\tnot a comment now\n",
         {"--format", "tsv"},
         "1,apple,NO\r\n2,#tag,NO\r\n"},
        {"tsv, a header after the # lines",
         "#separator:tab\nFront\tBack\napple\tりんご\n",
         {"--format", "tsv", "--header"},
         "1,apple,NO\r\n"},
        {"tsv, no quoting", "\"apple\"\tx\n", {"--format", "tsv"}, "1,\"apple\",NO\r\n"},
        {"tsv, an empty field before", "\tapple\n", {"--format", "tsv", "--column", "2"}, "1,apple,NO\r\n"},
        {"csv", "apple,りんご\r\nbread,パン\r\n", {"--format", "csv"}, "1,apple,NO\r\n2,bread,NO\r\n"},
        {"csv, quotes written twice",
         "\"say \"\"cheese\"\"\",x\n\"\"\"\",y\n",
         {"--format", "CSV"},
         "1,say \"cheese\",NO\r\n2,\",NO\r\n"},
        {"csv, a comma and a line break in a field passed over",
         "apple,\"red, round\nand sweet\"\nbread,\"one\r\ntwo\"\r\n",
         {"--format", "csv"},
         "1,apple,NO\r\n2,bread,NO\r\n"},
        {"csv, the field after a quoted one",
         "\"red, round\",apple\n",
         {"--format", "csv", "--column", "2"},
         "1,apple,NO\r\n"},
        {"csv, blanks around a quoted field",
         "x, \"apple\" ,y\n",
         {"--format", "csv", "--column", "2"},
         "1,apple,NO\r\n"},
        {"csv, a quote inside a field as it stands", "5\" disk,x\n", {"--format", "csv"}, "1,5\" disk,NO\r\n"},
        {"csv, a header with a line break in it",
         "\"front\nside\",back\napple,x\n",
         {"--format", "csv", "--header"},
         "1,apple,NO\r\n"},
        {"csv, no last line break", "apple,x", {"--format", "csv"}, "1,apple,NO\r\n"},
        {"csv in code page 932",
         "\x95\x5C,\"\x83\x5C\x83\x74\x83\x67\"\n",
         {"--format", "csv", "--encoding", "cp932"},
         "1,\x95\x5C,NO\r\n"},
        {"csv, a byte-order mark",
         "\xEF\xBB\xBF"
         "apple,x\n",
         {"--format", "csv"},
         "1,apple,NO\r\n"},
        {"markup that is none",
         "a < b\tx\nAT&T\tx\n&\tx\n",
         {"--format", "tsv"},
         "1,a < b,NO\r\n2,AT&T,NO\r\n3,&,NO\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result;
        // The macro evaluates its condition before it streams the message, so `result` is already
        // filled when its errors are printed.
        EXPECT_TRUE(same_bytes(c.list, made(c.text, c.options, &result))) << result.errors;
        EXPECT_EQ(result.exit_status, 0);
    }
}

TEST_F(TextOfFields, RefusalsNameTheLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        std::string refusal;  // before "nothing written"
    } cases[] = {
        {"a comma in the word",
         "\"apple, green\",x\n",
         {"--format", "csv"},
         "<stdin>:1: the word \"apple, green\" holds a comma, which ends a field in a list\n"},
        {"a line break in the word",
         "ok,x\n\"two\nlines\",x\n",
         {"--format", "csv"},
         "<stdin>:2: the word \"two\\x0Alines\" holds a control character, U+000A\n"},
        {"a quote left open",
         "apple,x\n\nbread,\"open\nmore\n",
         {"--format", "csv"},
         "<stdin>:3: a double quote opens field 2 here and nothing closes it\n"},
        {"more after a closing quote",
         "\"apple\"s,x\nbread,x\n",
         {"--format", "csv"},
         "<stdin>:1: more after the closing quote of field 1: a quote within a quoted field is written twice\n"},
        {"a header's quote left open",
         "\"Front,Back\napple,x\n",
         {"--format", "csv", "--header"},
         "<stdin>:1: a double quote opens field 1 here and nothing closes it\n"},
        {"the line after a quoted line break",
         "a,\"b\nc\"\nd\"e\"f,x\n\"\"g\n",
         {"--format", "csv"},
         "<stdin>:4: more after the closing quote of field 1: a quote within a quoted field is written twice\n"},
        {"no such field",
         "apple\tx\nbread\n",
         {"--format", "tsv", "--column", "2"},
         "<stdin>:2: no field 2: the line has 1 field, and --column names the one that holds the word\n"},
        {"no such field in csv",
         "a,b\n",
         {"--format", "csv", "--column", "3"},
         "<stdin>:1: no field 3: the line has 2 fields, and --column names the one that holds the word\n"},
        {"a blank field", "apple\tx\n \tx\n", {"--format", "tsv"}, "<stdin>:2: field 1 holds no word\n"},
        {"a tag",
         "apple\tx\n<b>bread</b>\tx\n",
         {"--format", "tsv"},
         "<stdin>:2: the word \"<b>bread</b>\" holds HTML markup, \"<b>\", which the drill would show as it is: "
         "export the words as plain text, or write them without it\n"},
        {"a closing tag, an entity",
         "bread</b>,x\nR&amp;D,x\n",
         {"--format", "csv"},
         "<stdin>:1: the word \"bread</b>\" holds HTML markup, \"</b>\", which the drill would show as it is: "
         "export the words as plain text, or write them without it\n"
         "<stdin>:2: the word \"R&amp;D\" holds HTML markup, \"&amp;\", which the drill would show as it is: "
         "export the words as plain text, or write them without it\n"},
        {"numbered entities",
         "it&#39;s\tx\nit&#x27;s\tx\n",
         {"--format", "tsv"},
         "<stdin>:1: the word \"it&#39;s\" holds HTML markup, \"&#39;\", which the drill would show as it is: "
         "export the words as plain text, or write them without it\n"
         "<stdin>:2: the word \"it&#x27;s\" holds HTML markup, \"&#x27;\", which the drill would show as it is: "
         "export the words as plain text, or write them without it\n"},
        {"a tag too long to show",
         "<span class=\"a-long-name-of-a-class\">x</span>\tx\n",
         {"--format", "tsv"},
         "<stdin>:1: the word \"<span class=\"a-long-name-of-a-class\">x</span>\" holds HTML markup, \"<s\", which "
         "the drill would show as it is: export the words as plain text, or write them without it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult refused;
        EXPECT_EQ(made(c.text, c.options, &refused), "");
        EXPECT_EQ(refused.exit_status, 1);
        // The whole of the errors is compared, so an extra message fails the case as surely as a
        // missing one.
        EXPECT_EQ(refused.errors, c.refusal + "zelta-list: nothing written to zelta_list1.txt\n");
    }
}

// A list holds 60 words, so 61 cards fill list 1 and leave one for list 2, where numbering starts
// again from 1.
TEST_F(TextOfFields, ARangeAndForceHoldForFieldsToo)
{
    std::string deck = "#html:false\nfront\tback\n";
    for (int i = 1; i <= 61; ++i)
        deck += "w" + std::to_string(i) + "\tmeaning\n";
    // Only the second list of the range exists beforehand, which shows that the check for existing
    // lists covers the whole range and not just its first number.
    put_list(2, "1,old,OK\r\n");
    RunResult refused = tool({"new", "1-2", "--format", "tsv", "--header"}, deck);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors, "zelta-list: zelta_list2.txt already exists; --force replaces it\n");
    // From here on this variable hides the fixture's made(), so the runs below have to call
    // tool().
    RunResult made = tool({"new", "1-2", "--format", "tsv", "--header", "--force"}, deck);
    EXPECT_EQ(made.exit_status, 0) << made.errors;
    EXPECT_EQ(list(2), "1,w61,NO\r\n");
    // The first two entries are 9 bytes each with their CRLF, and "3," makes 20.
    EXPECT_EQ(list(1).substr(0, 20), "1,w1,NO\r\n2,w2,NO\r\n3,");

    RunResult over = tool({"new", "1", "--format", "tsv", "--header", "--force"}, deck);
    EXPECT_EQ(over.exit_status, 1);
    // Only the first message is compared. Were there no line break at all, npos + 1 would wrap to
    // 0 and give an empty string, which fails the comparison instead of throwing.
    EXPECT_EQ(over.errors.substr(0, over.errors.find('\n') + 1),
              "<stdin>:63: no room for this word: the words need 2 lists at 60 a list, and 1 is one list; give a "
              "range of 2, such as 1-2\n");
}

// Without --format, what follows a tab is read as a status. The hint about --format comes once for
// the text, after the messages for its lines and before the closing one, though two lines here
// hold something other than a mistyped status.
TEST_F(TextOfFields, ATextOfWordsWithFieldsGetsOneHint)
{
    RunResult refused = tool({"new", "1"}, "apple\tりんご\nbread\tパン\ncake\tok\n");
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors,
              "<stdin>:1: the status \"りんご\" is neither OK nor NO: after the tab write OK for a word remembered or "
              "NO for one not yet, or leave out the tab\n"
              "<stdin>:2: the status \"パン\" is neither OK nor NO: after the tab write OK for a word remembered or "
              "NO for one not yet, or leave out the tab\n"
              "<stdin>:3: the status \"ok\" is neither OK nor NO: after the tab write OK for a word remembered or "
              "NO for one not yet, or leave out the tab\n"
              "zelta-list: <stdin> has lines of fields between tabs: --format tsv takes the first field of each line "
              "as its word, and --column N another\n"
              "zelta-list: nothing written to zelta_list1.txt\n");
    // A status mistyped is no field.
    EXPECT_EQ(tool({"new", "1"}, "cake\tok\n").errors.find("--format"), std::string::npos);
}

TEST_F(TextOfFields, BlanksAroundAWordAreDroppedByEveryFormat)
{
    // The bytes E3 80 80 are the ideographic space in UTF-8, and 81 40 is the same character in
    // code page 932. The CSV case has blanks inside the quotes as well, a tab among them, and
    // those are dropped too.
    struct Case {
        std::string text;
        std::vector<std::string> options;
    } cases[] = {
        {" bread \n\xE3\x80\x80pear \tOK\n", {}},
        {" bread \tx\n\xE3\x80\x80pear \tx\n", {"--format", "tsv"}},
        {" bread ,x\n\" \xE3\x80\x80pear\t\",x\n", {"--format", "csv"}},
        {"\x81\x40 bread\t\n\x81\x40pear\x81\x40\tx\n", {"--format", "tsv", "--encoding", "cp932"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunResult result;
        std::string list = made(c.text, c.options, &result);
        EXPECT_EQ(result.exit_status, 0) << result.errors;
        // Two lists are accepted because the first case has no format of fields: its OK after the
        // tab is a status and is kept. In the other cases the second field is no status, so pear
        // gets NO.
        EXPECT_TRUE(list == "1,bread,NO\r\n2,pear,NO\r\n" || list == "1,bread,NO\r\n2,pear,OK\r\n") << list;
    }
    // Ideographic spaces alone are a blank line.
    EXPECT_EQ(made("\xE3\x80\x80\napple\n", {}), "1,apple,NO\r\n");
}

// Mistakes in the command line end with status 2, unlike a text that is refused, which ends with
// 1.
TEST_F(TextOfFields, OptionsForFieldsNeedAFormatOfFields)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"new", "1", "--column", "2"},
                                                      {"new", "1", "--header"},
                                                      {"new", "1", "--format", "words", "--column=2"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        RunResult wrong = tool(arguments, "apple\n");
        EXPECT_EQ(wrong.exit_status, 2);
        // In the third case arguments[2] is "--format", so the message expected falls to --column.
        // It names the option alone, without the "=2" it was given with.
        EXPECT_EQ(wrong.errors, "zelta-list: " + std::string(arguments[2] == "--header" ? "--header" : "--column") +
                                    " is for a text of fields: add --format tsv or --format csv\n"
                                    "Run 'zelta-list help new' for what it takes.\n");
    }
    // The last value is past the range of a 32-bit integer: it has to be refused like the others,
    // not wrapped round to some field number.
    for (const char* given : {"0", "x", "-1", "99999999999"}) {
        SCOPED_TRACE(given);
        RunResult wrong = tool({"new", "1", "--format", "tsv", "--column", given}, "apple\n");
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_EQ(wrong.errors, "zelta-list: --column: \"" + std::string(given) +
                                    "\" is no field: they are counted from 1, the second as 2\n"
                                    "Run 'zelta-list help new' for what it takes.\n");
    }
    // Only the closing line is pinned here; the wording before it may change without failing the
    // test.
    RunResult wrong = tool({"new", "1", "--format", "xml"}, "apple\n");
    EXPECT_EQ(wrong.exit_status, 2);
    EXPECT_NE(wrong.errors.find("\nRun 'zelta-list help new' for what it takes.\n"), std::string::npos);
    // This test puts no file in the folder itself, so an empty folder proves that none of the runs
    // above left a list or a temporary file behind.
    EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
