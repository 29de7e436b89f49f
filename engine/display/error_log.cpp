// The error log: an optional text file for the engine's diagnostics. Until a file is
// opened, messages are dropped.
#include <cstdarg>
#include <cstdio>

#include "engine/display/display.h"

std::FILE* fp_error = nullptr;

int Open_Error_File(const char* filename) {
    if (!filename) return 0;
    std::FILE* fp = std::fopen(filename, "w");
    if (!fp) return 0;
    if (fp_error) Close_Error_File();
    fp_error = fp;
    std::fprintf(fp_error, "\nOpening Error Output File (%s):\n", filename);
    return 1;
}

int Close_Error_File() {
    if (!fp_error) return 0;
    std::fputs("\nClosing Error Output File.", fp_error);
    std::fclose(fp_error);
    fp_error = nullptr;
    return 1;
}

int Write_Error(const char* string, ...) {
    if (!string || !fp_error) return 0;
    // One message holds at most 79 characters; a longer one is cut there.
    char message[80];
    va_list args;
    va_start(args, string);
    std::vsnprintf(message, sizeof message, string, args);
    va_end(args);
    std::fputs(message, fp_error);
    return 1;
}
