#!/usr/bin/python3
"""Checks that a built executable is a 32-bit GUI program that imports only
Windows system DLLs, so it runs from a bare copy on any Windows, and none of
the functions that newer systems alone have (the program looks those up at
run time, so that it still loads from Vista on).

    check_imports.py EXE...
"""

import sys

import pefile

SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "uxtheme.dll",
    "ole32.dll", "shell32.dll", "msvcrt.dll", "advapi32.dll",
}

# Display-scale calls of Windows 8.1 and 10: an import of any of them would
# keep the program from loading on Vista and 7.
RUN_TIME_ONLY = {
    "SetProcessDpiAwarenessContext", "SetProcessDpiAwareness", "GetDpiForWindow",
    "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi", "SystemParametersInfoForDpi",
    "GetDpiForMonitor", "GetThreadDpiAwarenessContext", "EnableNonClientDpiScaling",
}


def check(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    problems = []
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        problems.append("not an i386 image")
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        problems.append("not a GUI program")
    if pe.FILE_HEADER.TimeDateStamp != 0:
        problems.append("PE header carries a time stamp")
    imports = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    for dll in imports:
        if dll not in SYSTEM_DLLS:
            problems.append("imports %s, which is not a system DLL" % dll)
    for entry in pe.DIRECTORY_ENTRY_IMPORT:
        for symbol in entry.imports:
            name = symbol.name.decode() if symbol.name else ""
            if name in RUN_TIME_ONLY:
                problems.append("imports %s from %s, which Windows 7 lacks" % (name, entry.dll.decode()))
    print("%s imports: %s" % (path, ", ".join(imports)))
    return problems


def main():
    failed = False
    for path in sys.argv[1:]:
        for problem in check(path):
            print("%s: %s" % (path, problem))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
