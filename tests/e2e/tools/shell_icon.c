/* Prints the icons that the shell shows for a file, as JSON lines: ExtractIconExA's count of icon groups,
   then the first group's large and small icon, each with its size and its pixels as a top-down 32-bit DIB
   gives them (BGRA in hex), for the end-to-end tests to compare with the icon file.
   Usage: shell_icon.exe FILE */
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>

static unsigned char s_pixels[256 * 256 * 4];

static void PrintIcon(const char *kind, HICON icon)
{
    ICONINFO info;
    BITMAP bitmap;
    if (icon == NULL || !GetIconInfo(icon, &info) || !GetObjectA(info.hbmColor, sizeof bitmap, &bitmap)) {
        printf("{\"kind\": \"%s\", \"width\": 0}\n", kind);
        return;
    }
    int width = bitmap.bmWidth, height = bitmap.bmHeight;
    if (width > 256 || height > 256)
        width = height = 0;
    BITMAPINFO header;
    ZeroMemory(&header, sizeof header);
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height; /* top down */
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(NULL);
    int rows = GetDIBits(screen, info.hbmColor, 0, height, s_pixels, &header, DIB_RGB_COLORS);
    ReleaseDC(NULL, screen);
    printf("{\"kind\": \"%s\", \"width\": %d, \"height\": %d, \"rows\": %d, \"bgra\": \"", kind, width, height, rows);
    for (int i = 0; i < width * height * 4; i++)
        printf("%02x", s_pixels[i]);
    printf("\"}\n");
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: shell_icon.exe FILE\n");
        return 2;
    }
    HICON large = NULL, small = NULL;
    printf("{\"kind\": \"groups\", \"count\": %u}\n", ExtractIconExA(argv[1], -1, NULL, NULL, 0));
    ExtractIconExA(argv[1], 0, &large, &small, 1);
    PrintIcon("large", large);
    PrintIcon("small", small);
    return 0;
}
