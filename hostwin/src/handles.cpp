/* The handle book: every handle that hostwin issues, of every kind, and the one way a misused handle is
   reported. */
#include "internal.h"

#include <cstdio>

namespace hostwin {
namespace {

std::vector<std::unique_ptr<Object>> g_owned;
std::vector<Object *> g_book;

/* Where a kind's handles are told apart, and what the report calls one. HANDLE and HGLOBAL values are
   one space, as the kernel's handles are on Windows; keys, found resources, modules and windows each are
   values of their own type. */
struct Space {
    const char *noun;
    const char *ifNull;    /* what NULL is, where it says more than "never issued" */
    const char *ifInvalid; /* likewise INVALID_HANDLE_VALUE */
    bool setsLastError;    /* the registry reports through its result alone */
};

const Space kKernel{"handle", "is no handle: one never set, or a failed call's result", "is what a failed open gives", true};
const Space kKeys{"key", nullptr, nullptr, false};
const Space kResources{"resource", "is no resource: FindResourceA's failure", nullptr, true};
const Space kModules{"module", nullptr, nullptr, true};
const Space kWindows{"window", nullptr, nullptr, true};

const Space &SpaceOf(Kind kind)
{
    switch (kind) {
    case Kind::File: case Kind::Process: case Kind::Thread: case Kind::LoadedResource: return kKernel;
    case Kind::Key: return kKeys;
    case Kind::Resource: return kResources;
    case Kind::Exe: case Kind::Library: return kModules;
    case Kind::Window: return kWindows;
    }
    return kKernel;
}

const char *KindName(Kind kind)
{
    switch (kind) {
    case Kind::File: return "a file";
    case Kind::Process: return "a process";
    case Kind::Thread: return "a thread";
    case Kind::LoadedResource: return "a loaded resource";
    case Kind::Key: return "a key";
    case Kind::Resource: return "a resource";
    case Kind::Exe: return "the exe";
    case Kind::Library: return "a library";
    case Kind::Window: return "a window";
    }
    return "?";
}

/* The object that the book lists under that value in that space, open or closed; else null. */
Object *Issued(const void *handle, const Space &space)
{
    for (Object *object : g_book)
        if (static_cast<const void *>(object) == handle && &SpaceOf(object->kind) == &space)
            return object;
    return nullptr;
}

/* NULL and INVALID_HANDLE_VALUE are told apart from a stray value: the first is a handle never set, the
   second the result of a failed open used as if it had succeeded. */
std::string Misuse(const void *handle, const Object *object, const Space &space, const char *wanted)
{
    std::string text = std::string(space.noun) + " " + HandleText(handle);
    if (handle == nullptr && space.ifNull)
        return text + " " + space.ifNull;
    if (handle == INVALID_HANDLE_VALUE && space.ifInvalid)
        return text + " " + space.ifInvalid;
    if (object == nullptr)
        return text + " was never issued";
    if (!object->open)
        return text + " was closed";
    return text + " is " + KindName(object->kind) + ", not " + wanted;
}

Object *Report(const char *call, const void *handle, const Object *object, const Space &space, const char *wanted)
{
    if (space.setsLastError)
        SetLastError(ERROR_INVALID_HANDLE);
    Fail(std::string(call) + ": " + Misuse(handle, object, space, wanted));
    return nullptr;
}

}

void ResetHandles()
{
    g_book.clear();
    g_owned.clear();
}

void Enter(Object *object) { g_book.push_back(object); }

void Adopt(std::unique_ptr<Object> object)
{
    g_book.push_back(object.get());
    g_owned.push_back(std::move(object));
}

void Forget(const void *handle)
{
    for (size_t i = 0; i < g_book.size(); i++)
        if (static_cast<const void *>(g_book[i]) == handle) {
            g_book.erase(g_book.begin() + (long)i);
            break;
        }
    for (size_t i = 0; i < g_owned.size(); i++)
        if (static_cast<const void *>(g_owned[i].get()) == handle) {
            g_owned.erase(g_owned.begin() + (long)i);
            break;
        }
}

std::string HandleText(const void *handle)
{
    if (handle == nullptr)
        return "NULL";
    if (handle == INVALID_HANDLE_VALUE)
        return "INVALID_HANDLE_VALUE";
    char text[32];
    std::snprintf(text, sizeof text, "%p", handle);
    return text;
}

Object *Use(const char *call, const void *handle, Kind kind)
{
    const Space &space = SpaceOf(kind);
    Object *object = Issued(handle, space);
    if (object != nullptr && object->open && object->kind == kind)
        return object;
    return Report(call, handle, object, space, KindName(kind));
}

bool IsHandleOpen(HANDLE handle)
{
    for (Object *object : g_book)
        if (static_cast<const void *>(object) == handle)
            return object->open;
    return false;
}

}

using namespace hostwin;

BOOL WINAPI CloseHandle(HANDLE handle)
{
    Object *object = Issued(handle, kKernel);
    if (object == nullptr || !object->open || object->kind == Kind::LoadedResource) {
        Report("CloseHandle", handle, object, kKernel, "a file, process or thread");
        return FALSE;
    }
    object->open = false;
    object->Close();
    return !Injected(Call::CloseHandle);
}
