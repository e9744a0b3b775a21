// What the tests of zelta-list share: a scratch folder to run it in, as a
// learner would, beside the drill, which reads what it made.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

// zelta-list and the drill: the ones just built, or those named by
// ZELTA_TEST_LIST_PROGRAM and ZELTA_TEST_PROGRAM ("wine zelta-list.exe").
inline std::vector<std::string> list_tool()
{
    return command_named_by("ZELTA_TEST_LIST_PROGRAM", ZELTA_LIST_PROGRAM);
}

inline std::vector<std::string> drill()
{
    return command_named_by("ZELTA_TEST_PROGRAM", ZELTA_PROGRAM);
}

// The command as one line for sh -c, for tests that pipe one run into another.
inline std::string shell_words(const std::vector<std::string>& command)
{
    std::string line;
    for (const std::string& word : command)
        line += (line.empty() ? "'" : " '") + word + "'";
    return line;
}

// The words of env(1) that run a program in a locale that localedef
// makes from the system's `source` (such as "en_US") and character set
// (such as "ISO-8859-1"), into a folder of the tests' own kept until they
// end; nothing, with `why`, where it cannot be made here.
std::vector<std::string> made_locale(const std::string& source, const std::string& charset, std::string& why);

// A locale whose character set has no Japanese: en_US in ISO-8859-1.
inline std::vector<std::string> locale_without_japanese(std::string& why)
{
    return made_locale("en_US", "ISO-8859-1", why);
}

class ToolSession : public testing::Test {
  protected:
    std::filesystem::path file(const std::string& name) const { return dir_.path() / name; }
    void put(const std::string& name, std::string_view bytes) { write_file(file(name), bytes); }
    std::string get(const std::string& name) const { return read_file(file(name)); }
    static std::string list_name(int number) { return "zelta_list" + std::to_string(number) + ".txt"; }
    void put_list(int number, std::string_view bytes) { put(list_name(number), bytes); }
    std::string list(int number) const { return get(list_name(number)); }
    bool has_list(int number) const { return std::filesystem::exists(file(list_name(number))); }

    // The names in the folder, sorted: what a run left there.
    std::vector<std::string> names() const;

    // zelta-list with `arguments`, its line breaks as LF.
    RunResult tool(const std::vector<std::string>& arguments, std::string_view input = "", const RunSetup& setup = {});
    // zelta-list run by an ordinary user in `folder`, which everyone may enter.
    RunResult tool_unprivileged(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                                std::string_view input = "");
    // A line of shell, for pipes between runs.
    RunResult shell(const std::string& line);
    // A session of the drill.
    RunResult run_drill(std::string_view input);

    TempDir dir_;
};
