/* PostCommand: posts commands to the running program's main window, the way
   a menu entry or a button would send them: tools/command uses it to reach
   commands that no menu of the market carries (29884, the navigation bar).
   Usage: PostCommand.exe COMMAND... ; exit code 1 when the program's main
   window is not found or a command is not a number. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    HWND hMain = NULL;
    for (int i = 0; i < 50 && hMain == NULL; ++i)
    {
        hMain = FindWindowA("CKqMainFrame", NULL);
        if (hMain == NULL)
            Sleep(100);
    }
    if (hMain == NULL)
    {
        fprintf(stderr, "PostCommand: the program's main window is not there\n");
        return 1;
    }
    for (int i = 1; i < argc; ++i)
    {
        char* pEnd = NULL;
        const long nCommand = strtol(argv[i], &pEnd, 10);
        if (pEnd == argv[i] || *pEnd != '\0' || nCommand <= 0 || nCommand > 0xFFFF)
        {
            fprintf(stderr, "PostCommand: not a command: %s\n", argv[i]);
            return 1;
        }
        PostMessageA(hMain, WM_COMMAND, (WPARAM)nCommand, 0);
        /* one command at a time, as a user would choose them */
        Sleep(500);
    }
    return 0;
}
