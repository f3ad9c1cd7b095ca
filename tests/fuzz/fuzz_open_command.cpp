/* FindOpenCommand for ".sis" and ".html" over any registry contents (values of any type and any bytes,
   with or without a NUL, keys missing, a command under the extension's own key), one injected failure,
   into heap buffers of any capacity; then OpenWebPage over the same registry with any address.
   The user's choices come first: for each extension, and for the address's scheme (what comes before
   its first ':'; without one, the choice sits under the whole address and must not be read).
   Input, for each extension: a shape byte (1: the extension names a class, 2: the class has an open
   command, 4: the command sits under the extension's own key instead), the class value's type and
   bytes, the command value's type and bytes, the capacity; then one environment variable (name, value),
   the address (to a NUL) and the failure (3 bytes); then the choices for ".sis", ".html" and the
   scheme, each a shape byte (1: a "ProgId" value, 2: the class it names has an open command), the
   value's type and bytes, the command's type and bytes; then, in the same form, the three choices under
   the newer key (UserChoiceLatest\ProgId), which come before the older ones (UserChoice).
   The browser's program is put where its command names it (a name without a folder: in the system
   folder), and a file of the same name in the download folder, the working folder, where the launcher
   runs from: the browser starts only with the first one named as the application. */
#include "fuzz.h"

#include "../unit/associations.h"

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

struct Choice {
    std::string name; /* the extension, or the scheme */
    bool scheme = false;
    unsigned shape = 0;
    DWORD nameType = 0, commandType = 0;
    std::string nameBytes, commandBytes;
};

struct Machine {
    Association associations[2];
    Choice choices[3];      /* ".sis", ".html", the scheme */
    Choice newerChoices[3]; /* the same, under the newer key */
    std::string variable, value;
};

/* The launcher's folder and the working folder, where a page can have downloaded a file of any name. */
const char *kDownloads = "C:\\Users\\Me\\Downloads";

std::string UpToNul(const std::string &bytes) { return bytes.substr(0, bytes.find('\0')); }

/* The scheme of an address: what comes before its first ':'; false when it has none. */
bool SchemeOf(const std::string &address, std::string *scheme)
{
    size_t colon = address.find(':');
    *scheme = colon == std::string::npos ? address : address.substr(0, colon);
    return colon != std::string::npos;
}

void Apply(const Machine &machine)
{
    fuzz::FreshMachine();
    hostwin::SetCurrentDirectory(kDownloads);
    for (const Association &a : machine.associations) {
        std::string extensionKey = std::string("HKCR\\") + a.extension;
        if (a.shape & 1)
            hostwin::RegPut(extensionKey, nullptr, a.classType, a.classBytes);
        else
            hostwin::RegPutKey(extensionKey);
        if (a.shape & 2)
            hostwin::RegPut((a.shape & 4) ? OpenCommandKey(a.extension) : OpenCommandKey(UpToNul(a.classBytes)),
                            nullptr, a.commandType, a.commandBytes);
    }
    for (int newer = 0; newer < 2; newer++) {
        for (const Choice &c : newer ? machine.newerChoices : machine.choices) {
            if (c.name.empty())
                continue;
            if ((c.shape & 1) && newer)
                PutLatestChoice(LatestChoiceKey(c.name, c.scheme), c.nameType, c.nameBytes);
            else if (c.shape & 1)
                PutChoice(ChoiceKey(c.name, c.scheme), c.nameType, c.nameBytes);
            if (c.shape & 2)
                hostwin::RegPut(OpenCommandKey(UpToNul(c.nameBytes)), nullptr, c.commandType, c.commandBytes);
        }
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
        s.hasCommand = hostwin::RegGet(OpenCommandKey(UpToNul(s.classBytes)), nullptr, &s.commandType, &s.commandBytes);
    return s;
}

/* The user's choice as the registry holds it, under the older key or the newer, with the command of the
   class it names. */
Stored ReadChoice(const Choice &c, bool newer = false)
{
    Stored s;
    if (c.name.empty())
        return s;
    s.hasClass = hostwin::RegGet(newer ? LatestChoiceKey(c.name, c.scheme) : ChoiceKey(c.name, c.scheme), "ProgId",
                                 &s.classType, &s.classBytes);
    if (s.hasClass)
        s.hasCommand = hostwin::RegGet(OpenCommandKey(UpToNul(s.classBytes)), nullptr, &s.commandType, &s.commandBytes);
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

/* A choice must also name a class whose command can be started: not empty. */
bool UsableChoice(const Stored &s, DWORD capacity) { return WellFormed(s, capacity) && s.commandBytes.size() > 1; }

/* What a lookup may give when the model cannot tell the road: any string command it could have read. */
bool OneOf(const std::string &got, const std::vector<const Stored *> &roads)
{
    for (const Stored *road : roads) {
        if (!road->hasCommand || road->commandType != REG_SZ || got == UpToNul(road->commandBytes))
            return true;
    }
    return false;
}

/* The choice that must win: the newer one when usable; else the older one when usable and the newer
   plainly is not there (a newer command of an odd shape may still be usable). Null when none must. */
const Stored *Winner(const Stored &newer, const Stored &older, DWORD capacity)
{
    if (UsableChoice(newer, capacity))
        return &newer;
    return !newer.hasCommand && UsableChoice(older, capacity) ? &older : nullptr;
}

std::string Described(const char *what, const Stored &s)
{
    return std::string(", ") + what + " " + fuzz::Shown(s.classBytes) + " of type " + std::to_string(s.classType) +
           ", its command " + fuzz::Shown(s.commandBytes) + " of type " + std::to_string(s.commandType);
}

/* Whether the command line could come from one of the roads: with its command the address substituted or
   appended, or any line when a road's command is of a type the model does not expand. */
bool ReachedBy(const std::string &line, const std::string &address, const std::vector<const Stored *> &roads)
{
    for (const Stored *road : roads) {
        if (road->hasCommand &&
            (road->commandType != REG_SZ || line == fuzz::CommandLine(UpToNul(road->commandBytes), address)))
            return true;
    }
    return false;
}

void CheckLookup(const Association &a, const Choice &choice, const Choice &newerChoice, bool failureInjected)
{
    Stored stored = Read(a), chosen = ReadChoice(choice), newer = ReadChoice(newerChoice, true);
    std::unique_ptr<char[]> command(new char[a.capacity]);
    std::memset(command.get(), '\x5a', a.capacity);
    int result = FindOpenCommand(a.extension, command.get(), a.capacity);
    std::string context = std::string(" (") + a.extension + ", class " + fuzz::Shown(stored.classBytes) +
                          " of type " + std::to_string(stored.classType) + ", command " +
                          fuzz::Shown(stored.commandBytes) + " of type " + std::to_string(stored.commandType) +
                          Described("chosen", chosen) + Described("newer choice", newer) + ", capacity " +
                          std::to_string(a.capacity) + ")";
    fuzz::Require(hostwin::OpenKeys() == 0, "a key was left open" + context);
    if (a.capacity == 0) {
        fuzz::Require(result == 0, "capacity 0 gave a command" + context);
        return;
    }
    const Stored *winner = failureInjected ? nullptr : Winner(newer, chosen, a.capacity);
    bool choiceUsable = UsableChoice(newer, a.capacity) || UsableChoice(chosen, a.capacity);
    /* Without a ProgId, or with a class that has no open command, a choice is plainly not there. */
    bool noChoice = !chosen.hasCommand && !newer.hasCommand;
    if (result == 0) {
        fuzz::Require(command[0] == '\0', "a failed lookup left " + fuzz::Shown(std::string(command.get(), 1)) + context);
        fuzz::Require(failureInjected || !choiceUsable, "a usable choice was not found" + context);
        fuzz::Require(failureInjected || !noChoice || !WellFormed(stored, a.capacity),
                      "a well-formed association was not found" + context);
        return;
    }
    fuzz::Require(fuzz::EndsWithin(command.get(), a.capacity), "the command does not end within its capacity" + context);
    if (winner != nullptr)
        fuzz::Require(command.get() == UpToNul(winner->commandBytes), "not the chosen command: got " + fuzz::Shown(command.get()) + context);
    else if (noChoice && stored.commandType == REG_SZ)
        fuzz::Require(command.get() == UpToNul(stored.commandBytes), "got " + fuzz::Shown(command.get()) + context);
    else
        fuzz::Require(OneOf(command.get(), {&newer, &chosen, &stored}), "got " + fuzz::Shown(command.get()) + context);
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
    fuzz::Input failure = in; /* its three bytes are read once the registry is set up */
    for (int skip = 0; skip < 3; skip++)
        in.Byte();
    std::string scheme;
    bool hasScheme = SchemeOf(address, &scheme);
    machine.choices[0].name = ".sis";
    machine.choices[1].name = ".html";
    machine.choices[2].name = scheme;
    machine.choices[2].scheme = true;
    for (int i = 0; i < 3; i++) {
        machine.newerChoices[i].name = machine.choices[i].name;
        machine.newerChoices[i].scheme = machine.choices[i].scheme;
    }
    for (int newer = 0; newer < 2; newer++) {
        for (Choice &c : newer ? machine.newerChoices : machine.choices) {
            c.shape = in.Byte();
            c.nameType = in.Byte();
            c.nameBytes = in.Bytes(130);
            c.commandType = in.Byte();
            c.commandBytes = in.Bytes(300);
        }
    }

    /* The browser's command line is started only whole: the command as the lookups give it before any
       failure is armed, with the address substituted or appended. */
    Apply(machine);
    char reference[MAX_PATH];
    bool found = FindChosenCommand(URL_CHOICES, address.c_str(), ':', reference, MAX_PATH) ||
                 FindOpenCommand(".html", reference, MAX_PATH);
    char html[MAX_PATH];
    bool htmlFound = FindOpenCommand(".html", html, MAX_PATH) != 0;
    Stored schemeChoice = ReadChoice(machine.choices[2]), newerSchemeChoice = ReadChoice(machine.newerChoices[2], true);
    const Stored *schemeWinner = Winner(newerSchemeChoice, schemeChoice, MAX_PATH);
    std::string schemeContext = " (address " + fuzz::Shown(address) + Described("scheme's choice", schemeChoice) +
                                Described("newer choice", newerSchemeChoice) + ")";
    if (!hasScheme)
        fuzz::Require(found == htmlFound && (!found || std::string(reference) == html),
                      "an address with no ':' had a scheme's choice" + schemeContext);
    else if (schemeWinner != nullptr && scheme.find('\\') == std::string::npos)
        fuzz::Require(found && reference == UpToNul(schemeWinner->commandBytes),
                      "the scheme's choice was not taken" + schemeContext);
    /* The browser's program, as its set-up left it, when a plain name that no placeholder makes; one of
       the same name planted in the download folder, unless the environment moves the system folder. */
    std::string expected = found ? fuzz::CommandLine(reference, address) : "";
    std::string planted, decoy;
    bool systemMoved = fuzz::Lower(machine.variable) == "systemroot";
    bool findable = false; /* put where the launcher must find it */
    if (found) {
        std::string named, rest, registered, registeredRest;
        fuzz::SplitProgram(expected, &named, &rest);
        fuzz::SplitProgram(reference, &registered, &registeredRest);
        if (fuzz::Plantable(named) && registered == named) {
            planted = ProgramFileOf(expected);
            PutProgram(planted);
            bool full = named.find(':') != std::string::npos;
            findable = full || !systemMoved;
            if (!full && !systemMoved) {
                decoy = kDownloads + planted.substr(std::strlen(hostwin::kSystemFolder));
                PutProgram(decoy);
            }
        }
    }
    /* The one failure falls on whichever of the calls below makes the nth call of its kind. */
    bool failureInjected = fuzz::InjectOneFailure(failure);
    for (int i = 0; i < 2; i++)
        CheckLookup(machine.associations[i], machine.choices[i], machine.newerChoices[i], failureInjected);
    OpenWebPage(address.c_str());
    const std::vector<hostwin::StartRecord> &starts = hostwin::Starts();
    std::string context = " (address " + fuzz::Shown(address) + ", .html command " +
                          (found ? fuzz::Shown(reference) : std::string("none")) + ", program put " +
                          fuzz::Shown(planted) + ", variable " + fuzz::Shown(machine.variable) + ")";
    fuzz::Require(starts.size() <= 1, std::to_string(starts.size()) + " starts" + context);
    fuzz::Require(hostwin::OpenKeys() == 0, "a key was left open" + context);
    fuzz::Require(hostwin::MessageBoxes().empty(), "the web page opener showed a message" + context);
    if (starts.empty()) {
        bool mustStart = !failureInjected && found && expected.size() < BROWSER_COMMAND_CAPACITY && findable;
        fuzz::Require(!mustStart, "nothing was started, expected " + fuzz::Shown(expected) + context);
        return 0;
    }
    const hostwin::StartRecord &start = starts[0];
    /* A failure on one road of the opener's own lookup leaves the next road: any browser it could reach. */
    Stored htmlAssociation = Read(machine.associations[1]), htmlChoice = ReadChoice(machine.choices[1]),
           newerHtmlChoice = ReadChoice(machine.newerChoices[1], true);
    bool anotherRoad = failureInjected && start.commandLine.size() < BROWSER_COMMAND_CAPACITY &&
                       ReachedBy(start.commandLine, address,
                                 {&newerSchemeChoice, &schemeChoice, &newerHtmlChoice, &htmlChoice, &htmlAssociation});
    fuzz::Require(anotherRoad || (found && expected.size() < BROWSER_COMMAND_CAPACITY),
                  "started " + fuzz::Shown(start.commandLine) + " without a command line that fits" + context);
    fuzz::Require(anotherRoad || start.commandLine == expected,
                  "started " + fuzz::Shown(start.commandLine) + ", expected " + fuzz::Shown(expected) + context);
    /* Named as the application, and a file that is there: the one put for the command, never the one in
       the download folder. */
    fuzz::Require(start.hasApplication, "CreateProcessA was named no application" + context);
    fuzz::Require(failureInjected || start.process != nullptr,
                  "CreateProcessA was named " + fuzz::Shown(start.application) + ", which is not there" + context);
    fuzz::Require(decoy.empty() || fuzz::Lower(start.application) != fuzz::Lower(decoy),
                  "the file in the download folder was started" + context);
    fuzz::Require(anotherRoad || planted.empty() || fuzz::Lower(start.application) == fuzz::Lower(planted),
                  "CreateProcessA was named " + fuzz::Shown(start.application) + ", expected " + fuzz::Shown(planted) + context);
    fuzz::Require(!hostwin::IsHandleOpen(start.process) && !hostwin::IsHandleOpen(start.thread),
                  "the browser's handles were left open" + context);
    return 0;
}
