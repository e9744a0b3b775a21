// An editor for the tests of zelta-list edit, named by VISUAL or EDITOR:
// a script that does the next of its steps each time it is run, the last
// again once all are done, and keeps what it was given. A shell script for the programs as built, a batch
// file for the Windows programs under Wine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/support.h"

// What the editor does on one run.
struct EditorStep {
    std::optional<std::string> text;  // written over the file it is given; none leaves the file as it is
    int status = 0;                   // its exit status
    std::optional<std::string> list;  // put over zelta_list1.txt meanwhile, as another program might
    std::string shell;                // a line of shell run first (POSIX alone)
};

// A step that writes `text` over the file, and one that leaves it as it is.
inline EditorStep writes(const std::string& text, int status = 0)
{
    EditorStep step;
    step.text = text;
    step.status = status;
    return step;
}
inline EditorStep leaves_it(int status = 0)
{
    EditorStep step;
    step.status = status;
    return step;
}

class ScriptedEditor {
  public:
    explicit ScriptedEditor(const std::vector<EditorStep>& steps);

    // The editor as VISUAL or EDITOR names it, with `arguments` of its own.
    std::string command(const std::string& arguments = "") const;
    // The folder that holds it, as "editor" (a batch file "editor.cmd"
    // under Wine), for a PATH to find it by its name alone.
    const std::filesystem::path& folder() const { return dir_.path(); }
    // How often it was run.
    int runs() const;
    // The arguments of run `run` (from 1), the file's name last.
    std::vector<std::string> arguments(int run) const;
    // The text it was given on run `run`, its line breaks as LF.
    std::string given(int run) const;

  private:
    std::string path(const std::string& name) const;
    TempDir dir_;
};

// `path` as a Windows program under Wine names it: on drive Z:.
std::string windows_path(const std::filesystem::path& path);
