/* FindOpenCommand for ".sis" and ".html" over any registry contents (values of any type and any bytes,
   with or without a NUL, keys missing, a command under the extension's own key), one injected failure,
   into heap buffers of any capacity; then OpenWebPage over the same registry with any address.
   Input, for each extension: a shape byte (1: the extension names a class, 2: the class has an open
   command, 4: the command sits under the extension's own key instead), the class value's type and
   bytes, the command value's type and bytes, the capacity; then one environment variable (name, value),
   the address (to a NUL) and the failure (3 bytes). */
#include "fuzz.h"

#include "shell/opencmd.h"
#include "shell/webpage.h"

#include <memory>

namespace {

struct Association {
    const char *extension = nullptr;
    unsigned shape = 0;
    DWORD classType = 0, commandType = 0;
    std::string classBytes, commandBytes;
    DWORD capacity = 0;
};

struct Machine {
    Association associations[2];
    std::string variable, value;
};

std::string UpToNul(const std::string &bytes) { return bytes.substr(0, bytes.find('\0')); }

void Apply(const Machine &machine)
{
    fuzz::FreshMachine();
    for (const Association &a : machine.associations) {
        std::string extensionKey = std::string("HKCR\\") + a.extension;
        std::string classKey = "HKCR\\" + UpToNul(a.classBytes);
        if (a.shape & 1)
            hostwin::RegPut(extensionKey, nullptr, a.classType, a.classBytes);
        else
            hostwin::RegPutKey(extensionKey);
        if (a.shape & 2)
            hostwin::RegPut(((a.shape & 4) ? extensionKey : classKey) + "\\shell\\open\\command", nullptr,
                            a.commandType, a.commandBytes);
    }
    if (!machine.variable.empty())
        hostwin::SetEnvironment(machine.variable, machine.value);
}

/* The extension's class and its open command as the registry holds them: read back, since the two
   associations may name one class, or one may name the other's extension as its class. */
struct Stored {
    bool hasClass = false, hasCommand = false;
    DWORD classType = 0, commandType = 0;
    std::string classBytes, commandBytes;
};

Stored Read(const Association &a)
{
    Stored s;
    s.hasClass = hostwin::RegGet(std::string("HKCR\\") + a.extension, nullptr, &s.classType, &s.classBytes);
    if (s.hasClass)
        s.hasCommand = hostwin::RegGet("HKCR\\" + UpToNul(s.classBytes) + "\\shell\\open\\command", nullptr,
                                       &s.commandType, &s.commandBytes);
    return s;
}

/* A class name and a command as any association writes them: strings with their one NUL, that fit. */
bool WellFormed(const Stored &s, DWORD capacity)
{
    std::string name = UpToNul(s.classBytes), command = UpToNul(s.commandBytes);
    return s.hasCommand && s.classType == REG_SZ && s.commandType == REG_SZ && s.classBytes == name + '\0' &&
           s.commandBytes == command + '\0' && !name.empty() && name.size() <= 108 &&
           name.find('\\') == std::string::npos && s.commandBytes.size() <= capacity;
}

void CheckLookup(const Association &a, bool failureInjected)
{
    Stored stored = Read(a);
    std::unique_ptr<char[]> command(new char[a.capacity]);
    std::memset(command.get(), '\x5a', a.capacity);
    int result = FindOpenCommand(a.extension, command.get(), a.capacity);
    std::string context = std::string(" (") + a.extension + ", class " + fuzz::Shown(stored.classBytes) +
                          " of type " + std::to_string(stored.classType) + ", command " +
                          fuzz::Shown(stored.commandBytes) + " of type " + std::to_string(stored.commandType) +
                          ", capacity " + std::to_string(a.capacity) + ")";
    fuzz::Require(hostwin::OpenKeys() == 0, "a key was left open" + context);
    if (a.capacity == 0) {
        fuzz::Require(result == 0, "capacity 0 gave a command" + context);
        return;
    }
    if (result == 0) {
        fuzz::Require(command[0] == '\0', "a failed lookup left " + fuzz::Shown(std::string(command.get(), 1)) + context);
        fuzz::Require(failureInjected || !WellFormed(stored, a.capacity), "a well-formed association was not found" + context);
        return;
    }
    fuzz::Require(fuzz::EndsWithin(command.get(), a.capacity), "the command does not end within its capacity" + context);
    if (stored.commandType == REG_SZ)
        fuzz::Require(command.get() == UpToNul(stored.commandBytes), "got " + fuzz::Shown(command.get()) + context);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    Machine machine;
    machine.associations[0].extension = ".sis";
    machine.associations[1].extension = ".html";
    for (Association &a : machine.associations) {
        a.shape = in.Byte();
        a.classType = in.Byte();
        a.classBytes = in.Bytes(160);
        a.commandType = in.Byte();
        a.commandBytes = in.Bytes(300);
        a.capacity = in.Below(320);
    }
    machine.variable = in.Bytes(12);
    machine.value = in.Bytes(280);
    std::string address = in.Text();

    /* The browser's command line is started only whole: the ".html" command as the lookup gives it before
       any failure is armed, with the address substituted or appended. */
    Apply(machine);
    char reference[MAX_PATH];
    bool found = FindOpenCommand(".html", reference, MAX_PATH) != 0;
    /* The one failure falls on whichever of the calls below makes the nth call of its kind. */
    bool failureInjected = fuzz::InjectOneFailure(in);
    for (const Association &a : machine.associations)
        CheckLookup(a, failureInjected);
    OpenWebPage(address.c_str());
    const std::vector<hostwin::StartRecord> &starts = hostwin::Starts();
    std::string expected = found ? fuzz::CommandLine(reference, address) : "";
    std::string context = " (address " + fuzz::Shown(address) + ", .html command " +
                          (found ? fuzz::Shown(reference) : std::string("none")) + ")";
    fuzz::Require(starts.size() <= 1, std::to_string(starts.size()) + " starts" + context);
    fuzz::Require(hostwin::OpenKeys() == 0, "a key was left open" + context);
    fuzz::Require(hostwin::MessageBoxes().empty(), "the web page opener showed a message" + context);
    if (starts.empty()) {
        bool mustStart = !failureInjected && found && expected.size() < BROWSER_COMMAND_CAPACITY;
        fuzz::Require(!mustStart, "nothing was started, expected " + fuzz::Shown(expected) + context);
        return 0;
    }
    const hostwin::StartRecord &start = starts[0];
    fuzz::Require(found && expected.size() < BROWSER_COMMAND_CAPACITY,
                  "started " + fuzz::Shown(start.commandLine) + " without a command line that fits" + context);
    fuzz::Require(start.commandLine == expected,
                  "started " + fuzz::Shown(start.commandLine) + ", expected " + fuzz::Shown(expected) + context);
    fuzz::Require(!hostwin::IsHandleOpen(start.process) && !hostwin::IsHandleOpen(start.thread),
                  "the browser's handles were left open" + context);
    return 0;
}
