#ifndef CARDWICK_EXPORTS_H
#define CARDWICK_EXPORTS_H
#include <windows.h>

/* Returns the function that module exports by name, as the type that its documentation gives it; NULL when
   the module lacks it (an older Windows) or is NULL itself. The cast goes through a function without
   parameters, which GCC accepts between function types of any shape. */
template <typename Function> Function ExportOf(HMODULE module, LPCSTR name)
{
    return (Function)(void (*)(void))GetProcAddress(module, name);
}

#endif
