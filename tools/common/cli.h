// The command-line manners every native tool shares: --help and --version print
// on standard output and exit 0; an unknown option, a missing input file or a bad
// number is refused on standard error, as "TOOL: why", with exit status 2.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

// Adds --version (the tool's name and the project's version) and the error format.
void SetUpToolCli(CLI::App& app);

// Parses the command line. Returns -1 when the tool goes on, otherwise the exit
// status to return: 0 after --help or --version, 2 after a usage error.
int ParseToolCli(CLI::App& app, int argc, char** argv);

// Whole decimal integers only: CLI11 alone reads "010" as octal 8 and "0x10" as 16.
// Use on integer options as ->transform(DecimalInteger()), which may rewrite the text.
CLI::Validator DecimalInteger();

// Refuses an argument that only turns out wrong later (a sub-tune the file does not
// have): prints it the way parse errors are printed and returns 2.
int RefuseArgument(const CLI::App& app, const std::string& message);
