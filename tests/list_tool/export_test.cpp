// zelta-list export: a list as UTF-8, and new taking it back.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tool_session.h"

namespace {

namespace fs = std::filesystem;

class ExportList : public ToolSession {};

TEST_F(ExportList, WordTabStatusALine)
{
    put_list(3, "1,apple,NO\r\n2,\x95\x5C,OK\r\n3,\x83\x5C\x83\x74\x83\x67,NO\r\n4,\x81\x60,OK\r\n5,\xB1,NO\r\n");
    RunResult exported = tool({"export", "3"});
    EXPECT_EQ(exported.exit_status, 0);
    EXPECT_EQ(exported.errors, "");
    EXPECT_TRUE(same_bytes("apple\tNO\n表\tOK\nソフト\tNO\n～\tOK\nｱ\tNO\n", exported.output));
}

TEST_F(ExportList, NewTakesItBackByteForByte)
{
    // The demo lists, and one made by new of every kind of word.
    for (int number = 1; number <= 8; ++number)
        put_list(number, read_file(std::string(ZELTA_DEMO_DIR) + "/" + list_name(number)));
    ASSERT_EQ(tool({"new", "1", "--force"}, "apple\n表\tOK\n～\n①\nｱｲｳ\n" + std::string(79, 'w') + "\n").exit_status,
              0);
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        std::string before = list(number);
        std::string n = std::to_string(number);
        RunResult piped = shell(shell_words(list_tool()) + " export " + n + " | " + shell_words(list_tool()) + " new " +
                                n + " --force");
        EXPECT_EQ(piped.exit_status, 0) << piped.errors;
        EXPECT_TRUE(same_bytes(before, list(number)));
    }
}

TEST_F(ExportList, LinesAsTheDrillReadsThem)
{
    // No status, an empty field, LF alone, no last line break.
    put_list(4, "1,apple\r\n2,,NO\r\n3,bread,OK\n4,cake,NO");
    RunResult exported = tool({"export", "4"});
    EXPECT_EQ(exported.exit_status, 0);
    EXPECT_EQ(exported.output, "apple\t\nNO\t\nbread\tOK\ncake\tNO\n");
}

TEST_F(ExportList, AllOrNothing)
{
    put_list(5, "1,apple,NO\r\n2,\x81\x20x,NO\r\n3,bread,OK\r\n");
    RunResult refused = tool({"export", "5"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.errors, "zelta_list5.txt:2: bytes that are not valid code page 932: \"\\x81 x\\x09NO\"\n"
                              "zelta-list: nothing written\n");
}

TEST_F(ExportList, AListThatCannotBeOpened)
{
    RunResult missing = tool({"export", "6"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors, "zelta-list: zelta_list6.txt: no such list\n");
    fs::create_directory(file(list_name(7)));
    EXPECT_EQ(tool({"export", "7"}).errors, "zelta-list: zelta_list7.txt: not a regular file\n");
}

}  // namespace
