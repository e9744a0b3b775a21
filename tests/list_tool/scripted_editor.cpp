#include "scripted_editor.h"

#include <filesystem>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The script for sh. Its file is the last argument, "$file" after the
// loop; each run is marked by a file runN, so that the next knows its step.
std::string shell_script(const std::string& dir, const std::vector<EditorStep>& steps)
{
    // The single quotes keep sh from splitting or expanding the folder's name, which must hold no
    // single quote itself.
    std::string d = "'" + dir + "'";
    // If run1 and run2 exist, n stops at 3 and run3 is created. The loop goes through the
    // arguments and leaves the last in "$file", which is copied to givenN before the case, so the
    // copy shows the text as it was before the step changes it.
    std::string script = "#!/bin/sh\n"
                         "n=1\n"
                         "while [ -e " +
                         d +
                         "/run$n ]; do n=$((n + 1)); done\n"
                         ": > " +
                         d +
                         "/run$n\n"
                         "for file; do printf '%s\\n' \"$file\" >> " +
                         d +
                         "/args$n; done\n"
                         "cat \"$file\" > " +
                         d +
                         "/given$n\n"
                         "case $n in\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string n = std::to_string(i + 1);
        // The last step gets the pattern "*": with two steps, run 3 matches it as well and reads
        // text2 and list2 again.
        script += (i + 1 == steps.size() ? "*" : n) + ")\n";
        if (!steps[i].shell.empty())
            script += "    " + steps[i].shell + "\n";
        // The list's name is relative, so the copy lands in the folder the editor is started from.
        if (steps[i].list)
            script += "    cat " + d + "/list" + n + " > zelta_list1.txt\n";
        if (steps[i].text)
            script += "    cat " + d + "/text" + n + " > \"$file\"\n";
        script += "    exit " + std::to_string(steps[i].status) + " ;;\n";
    }
    return script + "esac\n";
}

// The same for cmd, under Wine, with gotos where sh has a loop and a case.
std::string batch_script(const std::string& dir, const std::vector<EditorStep>& steps)
{
    std::string d = windows_path(dir);
    std::string script = "@echo off\r\n";
    // One number more than there are steps. With two steps past is 3: once run1 and run2 exist,
    // the script takes n=3, and its label step3 jumps on to step2, the last one.
    std::size_t past = steps.size() + 1;
    for (std::size_t n = 1; n < past; ++n)
        script += "if not exist \"" + d + "\\run" + std::to_string(n) + "\" goto run" + std::to_string(n) + "\r\n";
    script += "goto run" + std::to_string(past) + "\r\n";
    for (std::size_t n = 1; n <= past; ++n)
        script += ":run" + std::to_string(n) + "\r\nset n=" + std::to_string(n) + "\r\ngoto found\r\n";
    // The redirection stands before echo so that a digit at the end of an argument is not read as
    // a handle number. The shift loop ends at the first empty argument, and copy /b takes the
    // bytes as they are.
    script += ":found\r\n"
              "type nul > \"" +
              d +
              "\\run%n%\"\r\n"
              ":next\r\n"
              "if \"%~1\"==\"\" goto done\r\n"
              "set \"file=%~1\"\r\n"
              ">>\"" +
              d +
              "\\args%n%\" echo %~1\r\n"
              "shift\r\n"
              "goto next\r\n"
              ":done\r\n"
              "copy /y /b \"%file%\" \"" +
              d +
              "\\given%n%\" >nul\r\n"
              "goto step%n%\r\n"
              ":step" +
              std::to_string(past) +
              "\r\n"
              "goto step" +
              std::to_string(steps.size()) + "\r\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string n = std::to_string(i + 1);
        script += ":step" + n + "\r\n";
        if (steps[i].list)
            script += "copy /y /b \"" + d + "\\list" + n + "\" zelta_list1.txt >nul\r\n";
        if (steps[i].text)
            script += "copy /y /b \"" + d + "\\text" + n + "\" \"%file%\" >nul\r\n";
        script += "exit /b " + std::to_string(steps[i].status) + "\r\n";
    }
    return script;
}

}  // namespace

std::string windows_path(const fs::path& path)
{
    // The path must be absolute: /tmp/x becomes Z:\tmp\x.
    std::string text = "Z:" + path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

ScriptedEditor::ScriptedEditor(const std::vector<EditorStep>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string n = std::to_string(i + 1);
        // An empty text is still a text: its file is written and the step empties what it is
        // given, whereas no text leaves that alone.
        if (steps[i].text)
            write_file(path("text" + n), *steps[i].text);
        if (steps[i].list)
            write_file(path("list" + n), *steps[i].list);
    }
    if (native_program()) {
        write_file(path("editor"), shell_script(dir_.path().string(), steps));
        ::chmod(path("editor").c_str(), 0755);
    } else {
        write_file(path("editor.cmd"), batch_script(dir_.path().string(), steps));
    }
}

std::string ScriptedEditor::path(const std::string& name) const
{
    return (dir_.path() / name).string();
}

std::string ScriptedEditor::command(const std::string& arguments) const
{
    std::string editor = native_program() ? path("editor") : windows_path(path("editor.cmd"));
    return arguments.empty() ? editor : editor + " " + arguments;
}

int ScriptedEditor::runs() const
{
    // Runs mark themselves without gaps from run1, so the first missing marker ends the count.
    int run = 0;
    while (fs::exists(path("run" + std::to_string(run + 1))))
        ++run;
    return run;
}

std::vector<std::string> ScriptedEditor::arguments(int run) const
{
    std::vector<std::string> found;
    // The script writes one argument to a line. Under Wine echo ends lines in CRLF, and a CR left
    // in place would become part of the argument.
    std::istringstream lines(from_crlf(read_file(path("args" + std::to_string(run))), !native_program()));
    for (std::string line; std::getline(lines, line);)
        found.push_back(line);
    return found;
}

std::string ScriptedEditor::given(int run) const
{
    return from_crlf(read_file(path("given" + std::to_string(run))), !native_program());
}
