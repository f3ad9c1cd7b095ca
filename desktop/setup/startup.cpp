/* The process start-up of the Windows build: the exe links no C runtime, so this is its entry point. */
#include "setup/setup.h"
#include "buildcfg.h"
#include "common/exports.h"

typedef BOOL(WINAPI *SetDefaultDllDirectoriesFunction)(DWORD);

/* A setup program runs from a download folder, where a DLL named like a system DLL may lie: keep it from
   being loaded when a system DLL asks for one by name. KERNEL32 of XP, and of Vista and 7 without their
   2011 update, lacks the call; the search then stays as it was. */
static void RestrictDllSearch(void)
{
    auto setDefaultDllDirectories =
        ExportOf<SetDefaultDllDirectoriesFunction>(GetModuleHandleA("KERNEL32"), "SetDefaultDllDirectories");
    if (setDefaultDllDirectories != NULL)
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

#ifdef CARDWICK_MANIFEST_FILE
/* What InitCommonControlsEx takes, as its documentation gives it: the call is looked up at run time, so
   nothing of the common controls' header is needed. */
struct CommonControlsInit {
    DWORD size;
    DWORD classes;
};
#define STANDARD_CONTROL_CLASSES 0x00004000 /* ICC_STANDARD_CLASSES: buttons, statics, edit boxes */
typedef BOOL(WINAPI *InitCommonControlsExFunction)(const CommonControlsInit *);

/* The manifest hands the dialogs' buttons, texts and edit box to version 6 of the common controls, whose
   classes exist once that library is loaded and has registered them, as InitCommonControlsEx does. The
   dialog manager of Windows XP does not load it by itself: without this its dialogs could not be made.
   By name, so that the manifest's side-by-side copy is the one taken (a path into the system folder would
   name version 5); the search is the restricted one, and the library stays for the life of the dialogs. */
static void LoadCurrentControls(void)
{
    HMODULE controls = LoadLibraryA("comctl32.dll");
    auto initCommonControlsEx =
        controls != NULL ? ExportOf<InitCommonControlsExFunction>(controls, "InitCommonControlsEx") : NULL;
    if (initCommonControlsEx != NULL) {
        CommonControlsInit classes = { sizeof classes, STANDARD_CONTROL_CLASSES };
        initCommonControlsEx(&classes);
    }
}
#endif

extern "C" void WINAPI SetupStart(void)
{
    RestrictDllSearch();
#ifdef CARDWICK_MANIFEST_FILE
    LoadCurrentControls();
#endif
    /* The menu takes no switches and no show command (the dialog's first showing takes the one its starter
       gave by itself), so the start-up asks Windows for neither. */
    ExitProcess(WinMain(GetModuleHandleA(NULL), NULL, (LPSTR) "", SW_SHOWDEFAULT));
}

/* GCC may turn a structure's zeroing into a call to memset even with no C runtime to link. */
extern "C" void *memset(void *target, int value, unsigned int count)
{
    unsigned char *bytes = (unsigned char *)target;
    while (count-- != 0)
        *bytes++ = (unsigned char)value;
    return target;
}
