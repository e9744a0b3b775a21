// Inside the test builds' platform layer (fault_switch.cpp): the one
// switch of the process, which each call asks whether it is to fail, and
// the log it writes each call to.
#pragma once

#include <string>

// Counts the call `name`; true when it is one to fail.
bool fail_this_call(const char* name);
// The errno of the call failed last: EIO unless the rule named another.
int injected_error();
// A line of the log for the call just counted: `detail` is " key=value"
// pairs, `outcome` ok, failed, held or injected.
void log_call(const char* name, int fd, const std::string& detail, const char* outcome);
const char* outcome(bool ok);
