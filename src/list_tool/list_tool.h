// zelta-list: the learner's tool for the word lists, beside the drill. Its
// commands: new makes a list, or the lists of a range, from ordinary text;
// add puts words at the end of a list; edit opens a list in the learner's
// editor and makes it again of what is saved; export writes a list out as
// UTF-8; check reports each line the drill will not take as the learner
// expects; reset sets a list's statuses back to "NO"; focus moves the
// words not yet remembered to the top; shuffle puts a list in a random
// order; stats shows the lists at a glance; drill starts the drill, its
// text shown in the terminal's character set; help says what each takes.
// It reads and writes lists through the drill's own list layer, so that it
// judges every line as the drill reads it.
#pragma once

// Runs the command that the command line names, and gives the exit status:
// 0 when done (for check, when nothing was found), 1 on a refusal, a
// failure or a finding, 2 when the command line is wrong.
int run_list_tool(int argc, char** argv);
