/* State shared by hostwin's parts. */
#ifndef HOSTWIN_INTERNAL_H
#define HOSTWIN_INTERNAL_H

#include "hostwin.h"

#include <map>
#include <memory>
#include <set>

namespace hostwin {

enum class Kind { File, Process, Thread };

struct Object {
    Kind kind;
    bool open = true;
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    virtual void Close() {}
};

/* A registered handle of the given kind, or null. */
Object *Lookup(HANDLE handle, Kind kind);
HANDLE Register(std::unique_ptr<Object> object);

/* Counts the call; true, with the last-error set and *result filled, when the test made it fail. */
bool Injected(Call call, DWORD *result = nullptr, DWORD *error = nullptr);
void Fail(const std::string &message);
std::string Lower(std::string text);

/* Walking text by characters of the ANSI code page that the test chose. */
bool IsLeadByte(char c);
size_t NextChar(const std::string &text, size_t at);
size_t FindBackslash(const std::string &text, size_t from);
size_t LastBackslash(const std::string &text);
bool EndsInBackslash(const std::string &text);

void ResetFiles();
void ResetResources();
void ResetDialogs();
void ResetRegistry();
void ResetProcesses();
void ResetCore();
void ResetCodePage();

}

#endif
