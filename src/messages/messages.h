// Every text the program writes, together so that they can be read against
// each other. The source is UTF-8; cp932<u8"..."> turns each literal into
// code page 932 as the program compiles (cp932.h), so these are the very
// bytes written. "　" is the ideographic space, never an ASCII blank; "～"
// is the full-width tilde.
#pragma once

#include <cstddef>
#include <string_view>

#include "cp932.h"

// Widths of the horizontal rules, in ASCII hyphens.
inline constexpr std::size_t MENU_RULE_WIDTH = 68;
inline constexpr std::size_t LIST_RULE_WIDTH = 26;
inline constexpr std::size_t RATIO_RULE_WIDTH = 44;

// The menu, with a rule of MENU_RULE_WIDTH after the title and after the last line.
inline constexpr std::string_view MENU_TITLE = cp932<u8"\n≪メ　ニ　ュ　ー≫\n">;
inline constexpr std::string_view MENU_LIST =
    cp932<u8"【単語リスト表示】…《Ｌ》ファイルに収録されている単語を表示します。\n">;
inline constexpr std::string_view MENU_TEST =
    cp932<u8"【単　語　テスト】…《Ｔ》憶えたか憶えてないかをテストします。\n">;
inline constexpr std::string_view MENU_RATIO = cp932<u8"【記　憶　割　合】…《Ｐ》憶えた単語の割合を表示します。\n">;
inline constexpr std::string_view MENU_UNREMEMBERED =
    cp932<u8"【未記憶単語表示】…《Ｕ》覚えていない単語を表示します。\n">;
inline constexpr std::string_view MENU_END = cp932<u8"【終　　　　　了】…《Ｅ》プログラムを終わります。\n">;
inline constexpr std::string_view COMMAND_PROMPT = cp932<u8"\n何をしますか：">;
inline constexpr std::string_view INVALID_COMMAND = cp932<u8"入力ミスです。\n">;
inline constexpr std::string_view EXIT_PROMPT = cp932<u8"何かキーを入力して終了してください：">;

// L: the whole list
// This prompt alone writes 下さい in kanji.
inline constexpr std::string_view LIST_PROMPT =
    cp932<u8"\n八つのファイルがあります。どれを表示しますか？\n1～8までの番号を入力して下さい：">;
inline constexpr std::string_view LIST_INVALID_NUMBER = cp932<u8"\n入力ミスです。\n">;
inline constexpr std::string_view LIST_NOT_OPENED = cp932<u8"ファイルが開けません\n">;
inline constexpr std::string_view LIST_END = cp932<u8"リストはここまでです。\n\n">;
// Around the list number, as an ASCII digit.
inline constexpr std::string_view LIST_SHOWN_BEFORE = cp932<u8"ZELTAリスト">;
inline constexpr std::string_view LIST_SHOWN_AFTER = cp932<u8"のファイルを表示しました。\n\n">;

// T: the word test
inline constexpr std::string_view TEST_PROMPT =
    cp932<u8"\n八つのファイルのうちどれをテストしますか？\n1～8までの番号を入力してください：">;
inline constexpr std::string_view TEST_NOT_OPENED = cp932<u8"ファイルが開きません。">;
inline constexpr std::string_view TEST_START = cp932<u8"\n単語テストを始めます。\n">;
inline constexpr std::string_view TEST_QUESTION = cp932<u8"【憶えた…Y/憶えていない…N/終了する…E】">;
inline constexpr std::string_view TEST_INVALID_ANSWER = cp932<u8"入力ミスです。\n">;
inline constexpr std::string_view TEST_END = cp932<u8"単語テストを終了します。\n\n">;
// After an answer that could not be written into the list: the line has no
// two-letter status to overwrite in place, or the write itself failed.
inline constexpr std::string_view ANSWER_NOT_SAVED =
    cp932<u8"この行は形式が正しくないため、答えを保存できませんでした。\n">;
inline constexpr std::string_view ANSWER_WRITE_FAILED =
    cp932<u8"ファイルに書き込めないため、答えを保存できませんでした。\n">;

// P: the remembered ratio
inline constexpr std::string_view RATIO_PROMPT =
    cp932<u8"\n八つのファイルのうちどのファイルの割合を表示しますか？\n1～8の番号を入力してください：">;
// No line break: the menu's own first one follows.
inline constexpr std::string_view RATIO_INVALID_NUMBER = cp932<u8"入力ミスです。">;
// Around the list number, as a full-width digit.
inline constexpr std::string_view RATIO_HEADING_BEFORE = cp932<u8"\n《単語リスト">;
inline constexpr std::string_view RATIO_HEADING_AFTER = cp932<u8"です》\n">;
// The list numbers 1 to 8 as full-width digits, at [number - 1].
inline constexpr std::string_view FULL_WIDTH_DIGITS[] = {cp932<u8"１">, cp932<u8"２">, cp932<u8"３">, cp932<u8"４">,
                                                         cp932<u8"５">, cp932<u8"６">, cp932<u8"７">, cp932<u8"８">};
// The report, between rules of RATIO_RULE_WIDTH: each count between its
// label and COUNT_END, the share between SHARE_BEFORE and SHARE_AFTER.
inline constexpr std::string_view TOTAL_LABEL = cp932<u8"全単語：">;
inline constexpr std::string_view REMEMBERED_LABEL = cp932<u8"覚えた単語　　　：">;  // three ideographic spaces
inline constexpr std::string_view NOT_REMEMBERED_LABEL = cp932<u8"覚えていない単語：">;
inline constexpr std::string_view COUNT_END = cp932<u8"個\n">;
inline constexpr std::string_view SHARE_BEFORE = cp932<u8"今までに憶えた単語の割合は『">;
inline constexpr std::string_view SHARE_AFTER = cp932<u8"％』です。\n">;  // a full-width percent sign, not a format

// U: the words not yet remembered
inline constexpr std::string_view UNREMEMBERED_PROMPT =
    cp932<u8"\n覚えられなかった単語を表示します。どのファイルを表示しますか？\n1～8までの番号を入力してください：">;
// Without 。, unlike the others.
inline constexpr std::string_view UNREMEMBERED_INVALID_NUMBER = cp932<u8"入力ミスです\n">;
inline constexpr std::string_view UNREMEMBERED_HEADING = cp932<u8"今までに覚えていない単語を表示します。">;
// One line break, where L's closing line has two.
inline constexpr std::string_view UNREMEMBERED_END = cp932<u8"リストはここまでです。\n">;
// To standard error, as the program ends, when standard output has failed.
inline constexpr std::string_view OUTPUT_FAILED = cp932<u8"zelta: 標準出力に書き込めません。\n">;
