/* An in-memory registry: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, values with their type and raw bytes. */
#include "internal.h"

#include <cstring>

struct HostKey : hostwin::Object {
    std::string path; /* lower case, "hkcu\software\cardwick" */
    REGSAM access;
    HostKey(std::string p, REGSAM a) : Object(hostwin::Kind::Key), path(std::move(p)), access(a) {}
};

namespace hostwin {
namespace {

struct Value {
    std::string name;
    DWORD type;
    std::string bytes;
    bool wide = false; /* a string stored in UTF-16; else ANSI text, as RegSetValueExA stores it */
};
struct Key {
    std::string name;
    std::map<std::string, Value> values;
    REGSAM denied = 0;
};

std::map<std::string, Key> g_keys;
std::vector<HostKey *> g_handles;

std::string Normal(const std::string &path)
{
    std::string lower = Lower(path);
    if (lower.rfind("hkey_classes_root", 0) == 0)
        lower = "hkcr" + lower.substr(17);
    if (lower.rfind("hkey_current_user", 0) == 0)
        lower = "hkcu" + lower.substr(17);
    if (lower.rfind("hkey_local_machine", 0) == 0)
        lower = "hklm" + lower.substr(18);
    while (!lower.empty() && lower.back() == '\\')
        lower.pop_back();
    return lower;
}

Key &Ensure(const std::string &path)
{
    std::string normal = Normal(path);
    for (size_t slash = normal.find('\\'); slash != std::string::npos; slash = normal.find('\\', slash + 1))
        g_keys[normal.substr(0, slash)];
    return g_keys[normal];
}

bool IsPredefined(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

/* The open key that `call` was given, or null, the misuse then reported (see Use). The predefined roots
   are always open. */
HostKey *Handle(const char *call, HKEY key)
{
    static HostKey classesRoot("hkcr", ~0u), currentUser("hkcu", ~0u), localMachine("hklm", ~0u);
    if (key == HKEY_CLASSES_ROOT)
        return &classesRoot;
    if (key == HKEY_CURRENT_USER)
        return &currentUser;
    if (key == HKEY_LOCAL_MACHINE)
        return &localMachine;
    return static_cast<HostKey *>(Use(call, key, Kind::Key));
}

/* The open key, if it was opened with `access`; else null with the code that Windows gives. */
HostKey *Usable(const char *call, HKEY key, REGSAM access, LSTATUS *status)
{
    HostKey *handle = Handle(call, key);
    *status = handle == nullptr ? ERROR_INVALID_HANDLE : (handle->access & access) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    return *status == ERROR_SUCCESS ? handle : nullptr;
}

bool RootPath(const char *call, HKEY root, std::string *path)
{
    HostKey *handle = Handle(call, root);
    if (handle != nullptr)
        *path = handle->path;
    return handle != nullptr;
}

LSTATUS Resolve(const char *call, HKEY root, LPCSTR subkey, std::string *path)
{
    if (!RootPath(call, root, path))
        return ERROR_INVALID_HANDLE;
    if (subkey != nullptr && subkey[0] == '\\')
        return ERROR_BAD_PATHNAME;
    if (subkey != nullptr && *subkey != '\0')
        *path = Normal(*path + "\\" + subkey);
    return ERROR_SUCCESS;
}

HKEY NewHandle(const std::string &path, REGSAM access)
{
    g_handles.push_back(Register(std::make_unique<HostKey>(path, access)));
    return g_handles.back();
}

const Value *FindValue(const std::string &path, const char *name)
{
    auto key = g_keys.find(Normal(path));
    if (key == g_keys.end())
        return nullptr;
    auto value = key->second.values.find(Lower(name ? name : ""));
    return value == key->second.values.end() ? nullptr : &value->second;
}

}

void ResetRegistry()
{
    g_keys.clear();
    g_handles.clear();
    g_keys["hkcr"];
    g_keys["hkcu"];
    Ensure("hklm\\software\\microsoft\\windows\\currentversion\\app paths"); /* on every Windows */
}

void RegPut(const std::string &keyPath, const char *valueName, DWORD type, const std::string &bytes)
{
    std::string name = valueName ? valueName : "";
    Ensure(keyPath).values[Lower(name)] = {name, type, bytes};
}

void RegPutString(const std::string &keyPath, const char *valueName, const std::string &text, DWORD type)
{
    RegPut(keyPath, valueName, type, text + std::string(1, '\0'));
}

void RegPutWide(const std::string &keyPath, const char *valueName, const std::u16string &text, DWORD type)
{
    std::string name = valueName ? valueName : "";
    std::u16string stored = text + u'\0';
    Ensure(keyPath).values[Lower(name)] = {name, type, std::string((const char *)stored.data(), stored.size() * 2), true};
}

void RegPutKey(const std::string &keyPath) { Ensure(keyPath); }

bool RegGet(const std::string &keyPath, const char *valueName, DWORD *type, std::string *bytes)
{
    const Value *value = FindValue(keyPath, valueName);
    if (value && type)
        *type = value->type;
    if (value && bytes)
        *bytes = value->bytes;
    return value != nullptr;
}

bool RegKeyExists(const std::string &keyPath) { return g_keys.count(Normal(keyPath)) != 0; }

std::vector<std::string> RegValueNames(const std::string &keyPath)
{
    std::vector<std::string> names;
    auto key = g_keys.find(Normal(keyPath));
    if (key != g_keys.end())
        for (auto &entry : key->second.values)
            names.push_back(entry.second.name);
    return names;
}

std::vector<std::string> RegSubkeys(const std::string &keyPath)
{
    std::vector<std::string> names;
    std::string prefix = Normal(keyPath) + "\\";
    for (auto &entry : g_keys)
        if (entry.first.rfind(prefix, 0) == 0 && entry.first.find('\\', prefix.size()) == std::string::npos)
            names.push_back(entry.first.substr(prefix.size()));
    return names;
}

void RegDeny(const std::string &keyPath, REGSAM access) { Ensure(keyPath).denied |= access; }

int OpenKeys()
{
    int count = 0;
    for (HostKey *handle : g_handles)
        count += handle->open;
    return count;
}

}

using namespace hostwin;

LSTATUS WINAPI RegOpenKeyExA(HKEY root, LPCSTR subkey, DWORD, REGSAM access, PHKEY result)
{
    DWORD error;
    if (Injected(Call::RegOpenKeyEx, nullptr, &error))
        return (LSTATUS)error;
    std::string path;
    LSTATUS status = Resolve("RegOpenKeyExA", root, subkey, &path);
    if (status != ERROR_SUCCESS)
        return status;
    path = RegistryView(path, access);
    auto key = g_keys.find(path);
    if (key == g_keys.end())
        return ERROR_FILE_NOT_FOUND;
    if (key->second.denied & access & 0xffff)
        return ERROR_ACCESS_DENIED;
    *result = NewHandle(path, access);
    return ERROR_SUCCESS;
}

namespace {

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

/* A value's bytes as the ANSI calls (wide false) or the wide ones see them: a string converted between
   UTF-16 and the code page as Windows converts it, any other type as stored. */
std::string Seen(const Value &value, bool wide)
{
    if (!IsString(value.type) || value.wide == wide)
        return value.bytes;
    if (wide) {
        std::u16string text = Wide(value.bytes);
        return std::string((const char *)text.data(), text.size() * 2);
    }
    std::u16string text((const char16_t *)value.bytes.data(), value.bytes.size() / 2);
    bool defaulted;
    return Ansi(text, true, &defaulted);
}

LSTATUS Query(const char *call, HKEY key, const std::string &name, bool wide, LPDWORD type, LPBYTE data, LPDWORD size)
{
    DWORD error;
    if (Injected(Call::RegQueryValueEx, nullptr, &error))
        return (LSTATUS)error;
    LSTATUS status;
    HostKey *handle = Usable(call, key, KEY_QUERY_VALUE, &status);
    if (handle == nullptr)
        return status;
    const Value *value = FindValue(handle->path, name.c_str());
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    std::string bytes = Seen(*value, wide);
    DWORD needed = (DWORD)bytes.size();
    if (data && size && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed)
        std::memcpy(data, bytes.data(), needed);
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return Query("RegQueryValueExA", key, name ? name : "", false, type, data, size);
}

/* Counted with the ANSI form as one call. */
LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return Query("RegQueryValueExW", key, name ? Utf8(name) : "", true, type, data, size);
}

LSTATUS WINAPI RegCreateKeyExA(HKEY root, LPCSTR subkey, DWORD, LPSTR, DWORD, REGSAM access,
                               LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition)
{
    DWORD error;
    if (Injected(Call::RegCreateKeyEx, nullptr, &error))
        return (LSTATUS)error;
    std::string path;
    LSTATUS status = Resolve("RegCreateKeyExA", root, subkey, &path);
    if (status != ERROR_SUCCESS)
        return status;
    path = RegistryView(path, access);
    bool existed = g_keys.count(path) != 0;
    if (existed && (g_keys[path].denied & access & 0xffff))
        return ERROR_ACCESS_DENIED;
    Ensure(path);
    *result = NewHandle(path, access);
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE *data, DWORD size)
{
    DWORD error;
    if (Injected(Call::RegSetValueEx, nullptr, &error))
        return (LSTATUS)error;
    LSTATUS status;
    HostKey *handle = Usable("RegSetValueExA", key, KEY_SET_VALUE, &status);
    if (handle == nullptr)
        return status;
    RegPut(handle->path, name, type, std::string((const char *)data, size));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY key)
{
    if (IsPredefined(key)) /* allowed, and nothing to close */
        return ERROR_SUCCESS;
    HostKey *handle = Handle("RegCloseKey", key);
    if (handle == nullptr)
        return ERROR_INVALID_HANDLE;
    handle->open = false;
    return ERROR_SUCCESS;
}
