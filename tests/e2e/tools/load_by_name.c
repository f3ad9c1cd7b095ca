/* Loads the DLL named on its command line by name alone, as a system DLL would, and prints the path of
   the copy that was loaded (or "none"): it shows that a planted DLL beside a program of ours is seen. */
#include <windows.h>
#include <stdio.h>

int main(int argc, char **argv)
{
    char path[MAX_PATH] = "none";
    if (argc != 2)
        return 2;
    HMODULE module = LoadLibraryA(argv[1]);
    if (module != NULL)
        GetModuleFileNameA(module, path, sizeof path);
    printf("%s\n", path);
    return module != NULL ? 0 : 1;
}
