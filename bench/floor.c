/* The write floor: puts BYTES bytes (default 3000000) from memory into r.txt with write(2)
 * calls of CHUNK bytes (default 256 KiB) from one buffer, and closes it. Of the chunk sizes
 * measured here (16 KiB to 4 MiB), 128 and 256 KiB calls are the fastest: smaller ones cost
 * more calls, larger ones a buffer that no longer stays in the processor's cache. Nothing a
 * run of powerlaw does can cost less than this. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    long left = argc > 1 ? strtol(argv[1], NULL, 10) : 3000000;
    const size_t chunk = argc > 2 ? (size_t)strtol(argv[2], NULL, 10) : 256 * 1024;
    static char data[4 << 20];
    if (chunk == 0 || chunk > sizeof data) return 2;
    int fd = open("r.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return 255;
    memset(data, '1', chunk);
    int ok = 1;
    while (left > 0 && ok) {
        size_t n = (size_t)left < chunk ? (size_t)left : chunk;
        ssize_t w = write(fd, data, n);
        ok = w > 0;
        left -= w;
    }
    ok &= close(fd) == 0;
    return ok ? 0 : 255;
}
