// A console whose input is a script of bytes and whose output is kept, for
// testing the code that reads and writes the console.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"

class ScriptedConsole {
  public:
    explicit ScriptedConsole(std::string_view input)
        : in_(std::tmpfile()), out_(std::tmpfile()), con_(std::make_unique<Console>())
    {
        std::fwrite(input.data(), 1, input.size(), in_);
        std::rewind(in_);
        con_->input_fd = fileno(in_);
        con_->output_fd = fileno(out_);
    }
    ~ScriptedConsole()
    {
        std::fclose(in_);
        std::fclose(out_);
    }
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    Console& con() { return *con_; }

    // Everything written so far.
    std::string output()
    {
        flush_output(*con_);
        std::string bytes;
        std::rewind(out_);
        for (int c; (c = std::fgetc(out_)) != EOF;)
            bytes += static_cast<char>(c);
        return bytes;
    }

  private:
    std::FILE* in_;
    std::FILE* out_;
    std::unique_ptr<Console> con_;
};
