/* The write floor: puts BYTES bytes (default 3000000) from memory into r.txt through stdio with
 * a 64 KiB buffer, and closes it. Nothing a run of powerlaw does can cost less than this. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { chunk = 64 * 1024 };

int main(int argc, char** argv) {
    static char data[chunk];
    static char stream_buf[chunk];
    long left = argc > 1 ? strtol(argv[1], NULL, 10) : 3000000;
    FILE* out = fopen("r.txt", "wb");
    if (out == NULL) return 255;
    setvbuf(out, stream_buf, _IOFBF, sizeof stream_buf);
    memset(data, '1', sizeof data);
    int ok = 1;
    while (left > 0) {
        size_t n = left < chunk ? (size_t)left : chunk;
        ok &= fwrite(data, 1, n, out) == n;
        left -= (long)n;
    }
    ok &= fclose(out) == 0;
    return ok ? 0 : 255;
}
