/* BuildCommandLine with any open command, argument and capacity, into a heap buffer of exactly that
   capacity. Input: capacity (2 bytes, below 1024), then the open command and the argument, each ending
   in a NUL. */
#include "fuzz.h"

#include "shell/template.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int capacity = (int)in.Below(1024);
    std::string openCommand = in.Text();
    std::string argument = in.Text();

    std::unique_ptr<char[]> line(new char[capacity]);
    std::memset(line.get(), '\x5a', capacity);
    int result = BuildCommandLine(line.get(), capacity, openCommand.c_str(), argument.c_str());

    std::string expected = fuzz::CommandLine(openCommand, argument);
    std::string context = " (command " + fuzz::Shown(openCommand) + ", argument " + fuzz::Shown(argument) +
                          ", capacity " + std::to_string(capacity) + ")";
    int fits = expected.size() < (size_t)capacity;
    fuzz::Require(result == fits, "result " + std::to_string(result) + " for a command line of " +
                                      std::to_string(expected.size()) + " characters" + context);
    if (capacity == 0)
        return 0;
    fuzz::Require(fuzz::EndsWithin(line.get(), capacity), "the command line does not end within its capacity" + context);
    std::string got = line.get();
    if (fits)
        fuzz::Require(got == expected, "got " + fuzz::Shown(got) + ", expected " + fuzz::Shown(expected) + context);
    else
        fuzz::Require(got.empty(), "a refused command line left " + fuzz::Shown(got) + context);
    return 0;
}
