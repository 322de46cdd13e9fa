// tintora-tool: the subcommand registry and the helpers the subcommands share.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tintora::tool {

struct Command {
    const char* name;
    const char* usage;  // e.g. "stats IN"
    int (*run)(const std::vector<std::string>& args);  // args after the subcommand name
};

std::vector<Command>& Commands();

// Registers a subcommand at start-up: `static tool::Registrar reg{{"stats", "stats IN", &RunStats}};`
struct Registrar {
    explicit Registrar(const Command& c) { Commands().push_back(c); }
};

// Bad arguments: main prints the message and the usage to stderr and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file as bytes; raises the program's EFOpenError when it cannot.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file; raises EFCreateError when it cannot.
void WriteFileBytes(const std::string& path, const std::string& data);

// Option parsing: takes "--name VALUE" / "--flag" out of args, leaving positionals.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);
bool TakeOption(std::vector<std::string>& args, const std::string& option, std::string& value);
// Parses a decimal offset; UsageError when it is not one.
long ParseNumber(const std::string& text);

}  // namespace tintora::tool
