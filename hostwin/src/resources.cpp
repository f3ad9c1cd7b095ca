/* Resources from the .res file that windres compiles from the launcher's resource script: the same
   bytes that the exe carries. HOSTWIN_RES_FILE names it. */
#include "internal.h"

#include <cstring>
#include <fstream>
#include <iterator>

struct HostResource : hostwin::Object {
    HostResource() : Object(hostwin::Kind::Resource) {}
    bool typeIsId, nameIsId;
    WORD typeId, nameId;
    std::string typeName, name; /* upper case, as the resource compiler stores names */
    WORD language;
    std::string data;
};

namespace hostwin {
namespace {

std::vector<HostResource *> g_resources;

/* What LoadResource hands out: FreeResource closes it. Its bytes fill a block of exactly their size, so
   that the sanitizer catches a read past the resource. */
struct LoadedObject : Object {
    HostResource *resource;
    std::unique_ptr<char[]> bytes;
    explicit LoadedObject(HostResource *r) : Object(Kind::LoadedResource), resource(r), bytes(new char[r->data.size()])
    {
        std::memcpy(bytes.get(), r->data.data(), r->data.size());
    }
};

/* NULL is the exe itself. */
bool KnownModule(const char *call, HMODULE module) { return module == nullptr || Use(call, module, Kind::Exe) != nullptr; }

/* A resource that FindResourceA found, or null, the misuse then reported (see Use). */
HostResource *Found(const char *call, HRSRC resource)
{
    return static_cast<HostResource *>(Use(call, resource, Kind::Resource));
}

std::string g_file;

WORD Word(const std::string &bytes, size_t at) { return (WORD)((unsigned char)bytes[at] | (unsigned char)bytes[at + 1] << 8); }
DWORD Dword(const std::string &bytes, size_t at) { return Word(bytes, at) | (DWORD)Word(bytes, at + 2) << 16; }

/* A name or ordinal: 0xFFFF then a WORD, or a NUL-terminated UTF-16 string (ASCII here). */
size_t ReadNameOrId(const std::string &bytes, size_t at, bool *isId, WORD *id, std::string *name)
{
    if (Word(bytes, at) == 0xffff) {
        *isId = true;
        *id = Word(bytes, at + 2);
        return at + 4;
    }
    *isId = false;
    name->clear();
    for (; Word(bytes, at) != 0; at += 2)
        *name += (char)Word(bytes, at);
    return at + 2;
}

void Load()
{
    std::ifstream in(HOSTWIN_RES_FILE, std::ios::binary);
    g_file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (g_file.empty())
        Fail("cannot read the resource file " HOSTWIN_RES_FILE);
}

void Parse()
{
    g_resources.clear();
    for (size_t at = 0; at + 32 <= g_file.size();) {
        DWORD dataSize = Dword(g_file, at), headerSize = Dword(g_file, at + 4);
        auto resource = std::make_unique<HostResource>();
        size_t next = ReadNameOrId(g_file, at + 8, &resource->typeIsId, &resource->typeId, &resource->typeName);
        next = ReadNameOrId(g_file, next, &resource->nameIsId, &resource->nameId, &resource->name);
        next = (next + 3) & ~(size_t)3;
        resource->language = Word(g_file, next + 6);
        resource->data = g_file.substr(at + headerSize, dataSize);
        if (dataSize != 0 || !resource->typeIsId || resource->typeId != 0)
            g_resources.push_back(Register(std::move(resource)));
        at = (at + headerSize + dataSize + 3) & ~(size_t)3;
    }
}

bool Matches(bool isId, WORD id, const std::string &name, LPCSTR wanted)
{
    if (IS_INTRESOURCE(wanted))
        return isId && id == (WORD)(ULONG_PTR)wanted;
    return !isId && Lower(name) == Lower(wanted);
}

HostResource *Find(LPCSTR type, LPCSTR name)
{
    for (HostResource *resource : g_resources)
        if (Matches(resource->typeIsId, resource->typeId, resource->typeName, type) &&
            Matches(resource->nameIsId, resource->nameId, resource->name, name))
            return resource;
    return nullptr;
}

bool HasType(LPCSTR type)
{
    for (auto &resource : g_resources)
        if (Matches(resource->typeIsId, resource->typeId, resource->typeName, type))
            return true;
    return false;
}

std::string Text(const std::string &bytes, size_t *at)
{
    std::string text;
    for (; Word(bytes, *at) != 0; *at += 2)
        text += (char)Word(bytes, *at);
    *at += 2;
    return text;
}

std::string NameOrAtom(const std::string &bytes, size_t *at)
{
    if (Word(bytes, *at) == 0xffff) {
        WORD atom = Word(bytes, *at + 2);
        *at += 4;
        switch (atom) {
        case 0x80: return "button";
        case 0x81: return "edit";
        case 0x82: return "static";
        default: return "#" + std::to_string(atom);
        }
    }
    return Text(bytes, at);
}

}

void ResetResources()
{
    if (g_file.empty())
        Load();
    Parse();
}

std::vector<ResourceEntry> Resources()
{
    std::vector<ResourceEntry> list;
    for (HostResource *r : g_resources)
        list.push_back({r->typeIsId ? "#" + std::to_string(r->typeId) : r->typeName,
                        r->nameIsId ? "#" + std::to_string(r->nameId) : r->name, r->language, r->data.size()});
    return list;
}

void OverrideResource(LPCSTR type, int id, const std::string &bytes)
{
    HostResource *resource = Find(type, MAKEINTRESOURCEA(id));
    if (resource == nullptr)
        Fail("no resource to override");
    else
        resource->data = bytes;
}

void RemoveResource(LPCSTR type, int id)
{
    HostResource *resource = Find(type, MAKEINTRESOURCEA(id));
    for (auto it = g_resources.begin(); it != g_resources.end(); ++it)
        if (*it == resource) {
            g_resources.erase(it);
            Forget(resource);
            return;
        }
}

bool ParseDialog(int id, DialogTemplate *out)
{
    HostResource *resource = Find(MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(id));
    if (resource == nullptr)
        return false;
    const std::string &b = resource->data;
    if (Word(b, 0) == 1 && Word(b, 2) == 0xffff) {
        Fail("extended dialog templates are not supported");
        return false;
    }
    out->style = Dword(b, 0);
    out->exStyle = Dword(b, 4);
    int count = Word(b, 8);
    out->x = (short)Word(b, 10), out->y = (short)Word(b, 12), out->cx = (short)Word(b, 14), out->cy = (short)Word(b, 16);
    size_t at = 18;
    out->menu = NameOrAtom(b, &at);
    out->className = NameOrAtom(b, &at);
    out->caption = Text(b, &at);
    out->pointSize = 0;
    out->fontName.clear();
    if (out->style & 0x40) { /* DS_SETFONT */
        out->pointSize = Word(b, at);
        at += 2;
        out->fontName = Text(b, &at);
    }
    out->items.clear();
    for (int i = 0; i < count; i++) {
        at = (at + 3) & ~(size_t)3;
        DialogItem item;
        item.style = Dword(b, at);
        item.exStyle = Dword(b, at + 4);
        item.x = (short)Word(b, at + 8), item.y = (short)Word(b, at + 10);
        item.cx = (short)Word(b, at + 12), item.cy = (short)Word(b, at + 14);
        item.id = (short)Word(b, at + 16);
        at += 18;
        item.className = NameOrAtom(b, &at);
        item.text = NameOrAtom(b, &at);
        at += 2 + Word(b, at);
        out->items.push_back(item);
    }
    return true;
}

}

using namespace hostwin;

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (Injected(Call::FindResource) || !KnownModule("FindResourceA", module))
        return nullptr;
    HostResource *resource = Find(type, name);
    if (resource == nullptr)
        SetLastError(HasType(type) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return resource;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource)
{
    if (!KnownModule("SizeofResource", module) || Found("SizeofResource", resource) == nullptr)
        return 0;
    return (DWORD)resource->data.size();
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource)
{
    if (!KnownModule("LoadResource", module) || Found("LoadResource", resource) == nullptr)
        return nullptr;
    if (Injected(Call::LoadResource))
        return nullptr;
    return Register(std::make_unique<LoadedObject>(resource));
}

LPVOID WINAPI LockResource(HGLOBAL loaded)
{
    auto *object = static_cast<LoadedObject *>(Use("LockResource", loaded, Kind::LoadedResource));
    if (Injected(Call::LockResource) || object == nullptr)
        return nullptr;
    return object->bytes.get();
}

/* Windows keeps a module's resources until the module goes; here a freed one may no longer be used. */
BOOL WINAPI FreeResource(HGLOBAL loaded)
{
    if (Object *object = Use("FreeResource", loaded, Kind::LoadedResource))
        object->open = false;
    return FALSE;
}
