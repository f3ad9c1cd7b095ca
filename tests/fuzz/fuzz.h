/* What the fuzz targets share: reading an input as a few numbers and texts, findings that abort (so that
   libFuzzer keeps the input), and the command lines the launcher is meant to build. */
#ifndef CARDWICK_FUZZ_H
#define CARDWICK_FUZZ_H

#include "hostwin.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

/* Reads the input from the front; past its end every number is 0 and every text empty, so any input
   decodes and a short one is a plain case. */
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
    /* 0 to limit - 1, from two bytes. */
    unsigned Below(unsigned limit) { return (Byte() | Byte() << 8) % limit; }
    /* A length below maxLength + 1, then that many bytes (fewer at the input's end); may hold NULs. */
    std::string Bytes(size_t maxLength)
    {
        size_t length = Below((unsigned)maxLength + 1);
        if (length > size_ - at_)
            length = size_ - at_;
        std::string bytes((const char *)data_ + at_, length);
        at_ += length;
        return bytes;
    }
    /* The bytes up to the next NUL (consumed) or the end. */
    std::string Text()
    {
        std::string text;
        while (at_ < size_ && data_[at_] != 0)
            text += (char)data_[at_++];
        if (at_ < size_)
            at_++;
        return text;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

[[noreturn]] inline void Finding(const std::string &what)
{
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

inline void Require(bool holds, const std::string &what)
{
    if (!holds)
        Finding(what);
}

/* Shows a text with its unprintable bytes escaped, for a finding's message. */
inline std::string Shown(const std::string &text)
{
    std::string shown = "\"";
    for (unsigned char c : text) {
        char escaped[8];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            shown += (char)c;
        else {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown + "\" (" + std::to_string(text.size()) + " bytes)";
}

/* A fresh machine for each input; hostwin's reports of misuse are findings too. */
inline void FreshMachine()
{
    hostwin::Reset();
    hostwin::SetFailureReporter([](const std::string &message) { Finding("hostwin: " + message); });
}

/* The output must end in a NUL within its capacity. */
inline bool EndsWithin(const char *buffer, size_t capacity) { return std::memchr(buffer, 0, capacity) != nullptr; }

/* The placeholder rules: "%1" to "%9" take their argument (a null entry is absent), "%L", "%l", "%V",
   "%v" and "%0" are "%1", "%*" gives nothing, "%%" gives "%", "%" before another character gives that character, a last
   "%" is dropped. */
inline std::string Expanded(const std::string &commandTemplate, const std::vector<const char *> &arguments,
                            int *substituted)
{
    std::string out;
    *substituted = 0;
    for (size_t i = 0; i < commandTemplate.size(); i++) {
        char c = commandTemplate[i];
        if (c != '%') {
            out += c;
        } else if (i + 1 < commandTemplate.size()) {
            char next = commandTemplate[++i];
            if (next == 'L' || next == 'l' || next == 'V' || next == 'v' || next == '0')
                next = '1';
            if (next < '1' || next > '9') {
                if (next != '*')
                    out += next;
            } else if ((size_t)(next - '1') < arguments.size() && arguments[next - '1'] != nullptr) {
                out += arguments[next - '1'];
                *substituted = 1;
            }
        }
    }
    return out;
}

/* The append rule: an argument that no placeholder took goes after a blank, in quotes when it holds a
   blank or a tab (it would reach the program split in pieces otherwise). */
inline std::string CommandLine(const std::string &openCommand, const std::string &argument)
{
    int substituted;
    std::string line = Expanded(openCommand, {argument.c_str()}, &substituted);
    if (substituted)
        return line;
    bool quoted = argument.find_first_of(" \t") != std::string::npos;
    return line + (quoted ? " \"" + argument + "\"" : " " + argument);
}

/* The program's name, when it is there: in quotes, or up to the first blank, where the trial of an unquoted
   name finds it first; the rest after the blanks. */
inline void SplitProgram(const std::string &line, std::string *program, std::string *rest)
{
    size_t end = line[0] == '"' ? line.find('"', 1) : line.find_first_of(" \t");
    if (end == std::string::npos)
        end = line.size();
    *program = line[0] == '"' ? line.substr(1, end - 1) : line.substr(0, end);
    size_t next = end + (line[0] == '"' && end < line.size());
    next = line.find_first_not_of(" \t", next);
    *rest = next == std::string::npos ? "" : line.substr(next);
}

inline std::string Lower(std::string text)
{
    for (char &c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

/* Whether a program file of that name can be put in the sandbox as Windows would keep it: plain names of
   letters, digits, blanks, dots and dashes, no part ending in a blank or a dot, on drive C or in no folder. */
inline bool Plantable(const std::string &name)
{
    std::string parts = name.rfind("C:\\", 0) == 0 ? name.substr(3) : name;
    if (name.find('%') != std::string::npos || parts.empty() || parts.size() > 200)
        return false;
    size_t part = 0;
    for (size_t i = 0; i <= parts.size(); i++) {
        char c = i < parts.size() ? parts[i] : '\\';
        if (c == '\\') {
            if (i == part || i - part > 100 || parts[i - 1] == ' ' || parts[i - 1] == '.')
                return false;
            part = i + 1;
        } else if (!std::isalnum((unsigned char)c) && c != ' ' && c != '.' && c != '-' && c != '_') {
            return false;
        }
    }
    return Lower(name).find("cardwi") == std::string::npos; /* never the launcher's archive */
}

/* Windows error codes that a failing call may report. */
inline DWORD AnError(unsigned pick)
{
    const DWORD errors[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_MORE_DATA, ERROR_INVALID_HANDLE,
                            ERROR_SHARING_VIOLATION, ERROR_DISK_FULL, ERROR_NOT_ENOUGH_MEMORY};
    return errors[pick % (sizeof errors / sizeof errors[0])];
}

/* One injected failure from three bytes: which call (none when the byte's low five bits name no call),
   at which of its next four calls, with which error; the length-reporting calls may instead answer that
   their buffer is too small. Returns false when none was injected; *injected gets the call. */
inline bool InjectOneFailure(Input &in, hostwin::Call *injected = nullptr)
{
    unsigned call = in.Byte() % 32;
    unsigned nth = 1 + in.Byte() % 4;
    unsigned how = in.Byte();
    if (call >= (unsigned)hostwin::Call::Count)
        return false;
    if (injected != nullptr)
        *injected = (hostwin::Call)call;
    DWORD result = (how & 0x80) ? MAX_PATH + 1 + (how & 0x7f) : 0;
    hostwin::FailCall((hostwin::Call)call, (int)nth, AnError(how), result);
    return true;
}

}

#endif
