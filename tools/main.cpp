// tintora-tool: dispatch of subcommands, --help, --version and usage errors.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "base/exceptions.h"
#include "base/format.h"
#include "tools/tool.h"
#include "tools/tool_language.h"

namespace tintora::tool {

// Kept as a function-local static so that the Registrar objects in the command files, built during
// static initialisation in no fixed order, always find the vector already constructed before they
// push into it.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

// Binary mode, so the bytes come back unchanged with no line-end translation; an empty file gives
// an empty string.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EFOpenError(Format("Cannot open file \"%s\"", path.c_str()));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EFCreateError(Format("Cannot create file \"%s\"", path.c_str()));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Checking the flush makes a failed write raise EFCreateError too, not only a failed open.
    if (!out.flush()) throw EFCreateError(Format("Cannot create file \"%s\"", path.c_str()));
}

// Only the first occurrence is removed; a repeated flag stays among the positionals, where the
// caller's argument count check rejects it.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

// The option and its value are removed together, so "--from 5 PAT IN" leaves "PAT IN"; an option
// as the last argument is a usage error, and whatever follows it is taken as the value.
bool TakeOption(std::vector<std::string>& args, const std::string& option, std::string& value) {
    auto it = std::find(args.begin(), args.end(), option);
    if (it == args.end()) return false;
    if (it + 1 == args.end()) throw UsageError(option + " needs a value");
    value = *(it + 1);
    args.erase(it, it + 2);
    return true;
}

// Base 10; empty text, trailing characters such as "12x", or a negative value raise UsageError.
long ParseNumber(const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0) throw UsageError("not a number: " + text);
    return v;
}

}  // namespace tintora::tool

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: tintora-tool COMMAND ARGS...\n"
           "       tintora-tool --help | --version\n\ncommands:\n";
    // Sorts a copy, so the registry keeps its registration order; names are compared as strings,
    // not as pointers.
    auto commands = tintora::tool::Commands();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return std::string(a.name) < b.name; });
    for (const auto& c : commands) out << "  " << c.usage << "\n";
    out << "\nlanguages (L): " << tintora::tool::LanguageNames()
        << "\nwithout --lang or --parser the language follows the input's extension.\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tintora;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "tintora-tool " << TINTORA_VERSION << "\n";
        return 0;
    }
    // The first registered command with a matching name runs; "--help" anywhere among its
    // arguments prints that command's usage instead of running it.
    for (const auto& c : tool::Commands()) {
        if (args[0] != c.name) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        try {
            if (tool::TakeFlag(rest, "--help")) {
                std::cout << "usage: tintora-tool " << c.usage << "\n";
                return 0;
            }
            return c.run(rest);
        } catch (const tool::UsageError& e) {
            std::cerr << "tintora-tool: " << e.what() << "\nusage: tintora-tool " << c.usage << "\n";
            return 2;
        } catch (const Exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        } catch (const std::bad_alloc&) {
            std::cerr << "Not enough memory for operation\n";
            return 1;
        }
    }
    std::cerr << "tintora-tool: unknown command '" << args[0] << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
