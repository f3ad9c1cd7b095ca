/* ExpandCommandTemplate with any template, up to nine arguments (some absent) and any capacity, into a
   heap buffer of exactly that capacity. Input: capacity (2 bytes, below 1024), argument count (1 byte, up
   to 9), absent-argument mask (2 bytes), then the template and the arguments, each ending in a NUL. */
#include "fuzz.h"

#include "shell/template.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int capacity = (int)in.Below(1024);
    unsigned count = in.Byte() % 10;
    unsigned absent = in.Byte() | in.Byte() << 8;
    std::string commandTemplate = in.Text();
    std::vector<std::string> texts;
    std::vector<const char *> arguments;
    for (unsigned i = 0; i < count; i++)
        texts.push_back(in.Text());
    for (unsigned i = 0; i < count; i++)
        arguments.push_back((absent >> i & 1) ? nullptr : texts[i].c_str());

    std::unique_ptr<char[]> output(new char[capacity]);
    std::memset(output.get(), '\x5a', capacity);
    int fitted = -1;
    int result = ExpandCommandTemplate(output.get(), capacity, commandTemplate.c_str(), arguments.data(),
                                       (int)count, &fitted);

    int substituted;
    std::string expected = fuzz::Expanded(commandTemplate, arguments, &substituted);
    std::string context = " (template " + fuzz::Shown(commandTemplate) + ", capacity " + std::to_string(capacity) + ")";
    if (capacity == 0) {
        fuzz::Require(result == 0 && fitted == 0, "capacity 0 gave result " + std::to_string(result) +
                                                      ", fitted " + std::to_string(fitted) + context);
        return 0;
    }
    fuzz::Require(fuzz::EndsWithin(output.get(), capacity), "the output does not end within its capacity" + context);
    std::string got = output.get();
    fuzz::Require(result == substituted, "result " + std::to_string(result) + ", expected " +
                                             std::to_string(substituted) + context);
    if (expected.size() < (size_t)capacity) {
        fuzz::Require(fitted == 1, "an expansion that fits was refused" + context);
        fuzz::Require(got == expected, "got " + fuzz::Shown(got) + ", expected " + fuzz::Shown(expected) + context);
    } else {
        fuzz::Require(fitted == 0, "an expansion of " + std::to_string(expected.size()) + " characters was taken" + context);
        fuzz::Require(got.empty(), "a refused expansion left " + fuzz::Shown(got) + context);
    }
    return 0;
}
