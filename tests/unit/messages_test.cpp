// The build turns the UTF-8 messages into code page 932. These bytes were
// worked out apart from the build, so a wrong conversion (a missing flag,
// another mapping of the full-width tilde, a different compiler) shows here.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "messages/messages.h"

namespace {

std::string hex(std::string_view bytes)
{
    std::ostringstream out;
    for (unsigned char c : bytes) {
        static const char digits[] = "0123456789abcdef";
        if (out.tellp() > 0)
            out << ' ';
        out << digits[c >> 4] << digits[c & 15];
    }
    return out.str();
}

TEST(Messages, CodePage932Bytes)
{
    // Ideographic spaces (81 40) and the much-less-than brackets.
    EXPECT_EQ(hex(MENU_TITLE), "0a 81 e1 83 81 81 40 83 6a 81 40 83 85 81 40 81 5b 81 e2 0a");
    // 表 ends in 5c, the byte of a backslash; full-width Ｌ is 82 6b.
    EXPECT_EQ(hex(MENU_LIST),
              "81 79 92 50 8c ea 83 8a 83 58 83 67 95 5c 8e a6 81 7a 81 63 81 73 82 6b 81 74 83 74 83 40 83 43 83 "
              "8b 82 c9 8e fb 98 5e 82 b3 82 ea 82 c4 82 a2 82 e9 92 50 8c ea 82 f0 95 5c 8e a6 82 b5 82 dc 82 b7 "
              "81 42 0a");
    // The full-width tilde of "1～8" must be 81 60, as in code page 932.
    EXPECT_EQ(hex(LIST_PROMPT),
              "0a 94 aa 82 c2 82 cc 83 74 83 40 83 43 83 8b 82 aa 82 a0 82 e8 82 dc 82 b7 81 42 82 c7 82 ea 82 f0 "
              "95 5c 8e a6 82 b5 82 dc 82 b7 82 a9 81 48 0a 31 81 60 38 82 dc 82 c5 82 cc 94 d4 8d 86 82 f0 93 fc "
              "97 cd 82 b5 82 c4 89 ba 82 b3 82 a2 81 46");
    // The ellipsis is 81 63; the letters Y, N and E stay ASCII.
    EXPECT_EQ(hex(TEST_QUESTION),
              "81 79 89 af 82 a6 82 bd 81 63 59 2f 89 af 82 a6 82 c4 82 a2 82 c8 82 a2 81 63 4e 2f 8f 49 97 b9 82 "
              "b7 82 e9 81 63 45 81 7a");
}

}  // namespace
