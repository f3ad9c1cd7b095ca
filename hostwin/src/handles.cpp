/* The handle book: every handle that hostwin issues, and the one way a misused handle is reported. */
#include "internal.h"

#include <cstdio>

namespace hostwin {
namespace {

std::vector<std::unique_ptr<Object>> g_objects;

}

void ResetHandles() { g_objects.clear(); }

HANDLE Register(std::unique_ptr<Object> object)
{
    g_objects.push_back(std::move(object));
    return g_objects.back().get();
}

static Object *Issued(HANDLE handle)
{
    for (auto &object : g_objects)
        if (object.get() == handle)
            return object.get();
    return nullptr;
}

static const char *KindName(Kind kind)
{
    switch (kind) {
    case Kind::File: return "a file";
    case Kind::Process: return "a process";
    case Kind::Thread: return "a thread";
    case Kind::LoadedResource: return "a loaded resource";
    }
    return "?";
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

/* NULL and INVALID_HANDLE_VALUE are told apart from a stray value: the first is a handle never set, the
   second the result of a failed open used as if it had succeeded. */
static std::string Misuse(HANDLE handle, const Object *object, const char *wanted)
{
    std::string text = "handle " + HandleText(handle);
    if (handle == nullptr)
        return text + " is no handle: one never set, or a failed call's result";
    if (handle == INVALID_HANDLE_VALUE)
        return text + " is what a failed open gives";
    if (object == nullptr)
        return text + " was never issued";
    if (!object->open)
        return text + " was closed";
    return text + " is " + KindName(object->kind) + ", not " + wanted;
}

Object *Use(const char *call, HANDLE handle, Kind kind)
{
    Object *object = Issued(handle);
    if (object != nullptr && object->open && object->kind == kind)
        return object;
    SetLastError(ERROR_INVALID_HANDLE);
    Fail(std::string(call) + ": " + Misuse(handle, object, KindName(kind)));
    return nullptr;
}

bool IsHandleOpen(HANDLE handle)
{
    for (auto &object : g_objects)
        if (object.get() == handle)
            return object->open;
    return false;
}

}

using namespace hostwin;

BOOL WINAPI CloseHandle(HANDLE handle)
{
    Object *object = Issued(handle);
    if (object == nullptr || !object->open || object->kind == Kind::LoadedResource) {
        SetLastError(ERROR_INVALID_HANDLE);
        Fail("CloseHandle: " + Misuse(handle, object, "a file, process or thread"));
        return FALSE;
    }
    object->open = false;
    object->Close();
    return TRUE;
}
