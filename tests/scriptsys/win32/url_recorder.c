/* A stand-in browser for the System class's tests: writes its arguments, one
   a line, to the file named by TW_URL_RECORD. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    const char* path = getenv("TW_URL_RECORD");
    if (!path) return 2;
    FILE* out = fopen(path, "wb");
    if (!out) return 3;
    for (int i = 1; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
    fclose(out);
    return 0;
}
