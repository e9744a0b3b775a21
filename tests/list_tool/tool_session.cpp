/*
 * Runs zelta-list, the drill or a line of shell as a child process and hands back its result with
 * line breaks as LF. The runs of one test share the folder dir_, so a later run finds the lists an
 * earlier one made. Expectations checked in these helpers fail the test but do not stop it, so the
 * result is returned even then.
 */
#include "tool_session.h"

#include <algorithm>

namespace fs = std::filesystem;

std::vector<std::string> made_locale(const std::string& source, const std::string& charset, std::string& why)
{
    // Made once a run of the tests, as localedef takes a second or so.
    static TempDir folder;
    std::string name = source + "." + charset;
    fs::path made = folder.path() / name;
    if (!fs::exists(made)) {
        RunResult run = run_program({"localedef", "-c", "-i", source, "-f", charset, made.string()}, folder.path(), "");
        // The folder decides and not the exit status, as localedef can end with a status other
        // than 0 for mere warnings after writing the locale. A failure is not remembered: the next
        // call tries again.
        if (!fs::exists(made)) {
            why = "localedef cannot make the locale " + name + " here: " + run.errors;
            return {};
        }
    }
    return {"LOCPATH=" + folder.path().string(), "LC_ALL=" + name};
}

std::vector<std::string> ToolSession::names() const
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path()))
        found.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so tests could not compare the names unsorted.
    std::sort(found.begin(), found.end());
    return found;
}

RunResult ToolSession::tool(const std::vector<std::string>& arguments, std::string_view input, const RunSetup& setup)
{
    std::vector<std::string> command = list_tool();
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunResult result = with_lf(run_program(command, dir_.path(), input, setup));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0);
    return result;
}

RunResult ToolSession::tool_unprivileged(const std::vector<std::string>& arguments, const fs::path& folder,
                                         std::string_view input)
{
    EXPECT_TRUE(native_program()) << "another user cannot run it";
    // The other user needs access to the scratch folder, whose permissions may keep it to its
    // owner.
    fs::permissions(dir_.path(), fs::perms::all);
    std::vector<std::string> command = list_tool();
    command.insert(command.end(), arguments.begin(), arguments.end());
    return with_lf(run_program(unprivileged(command), folder, input));
}

RunResult ToolSession::shell(const std::string& line)
{
    RunResult result = with_lf(run_program({"sh", "-c", line}, dir_.path(), ""));
    EXPECT_FALSE(result.timed_out);
    return result;
}

RunResult ToolSession::run_drill(std::string_view input)
{
    RunResult result = with_lf(run_program(drill(), dir_.path(), input));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exit_status, 0);
    return result;
}
