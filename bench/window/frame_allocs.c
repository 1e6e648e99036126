/* Counts the heap allocations a running SDL program makes per presented frame, its GL driver's
   included: LD_PRELOAD it. Allocations (malloc, calloc, realloc, the aligned ones) are counted from the
   frame FRAME_ALLOCS_WARMUP (default 300) on; at exit it appends "frames N allocations M bytes B" for
   those frames, up to the last presented one, to the file named by FRAME_ALLOCS_OUT (or stderr), and "new N" for those made through
   C++ operator new (the game's own code, and the C++ inside the driver's shader compiler). */
#define _GNU_SOURCE
#include <dlfcn.h>

#include "../real_symbol.h"
#include <stdio.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* p, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static unsigned long frames;
static unsigned long warmup = 300;
static int counting;
static unsigned long allocations;
static unsigned long bytes;
static unsigned long news;

static void count(size_t size) {
    if (!__atomic_load_n(&counting, __ATOMIC_RELAXED)) return;
    __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&bytes, size, __ATOMIC_RELAXED);
}

void* malloc(size_t size) {
    count(size);
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    count(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    count(size);
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}
/* operator new(size_t) and operator new[](size_t), as the C++ library's would do it. */
static void* counted_new(size_t size) {
    if (__atomic_load_n(&counting, __ATOMIC_RELAXED)) __atomic_add_fetch(&news, 1, __ATOMIC_RELAXED);
    count(size);
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == NULL) abort();
    return p;
}
void* _Znwm(size_t size) { return counted_new(size); }
void* _Znam(size_t size) { return counted_new(size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
    count(size);
    *out = __libc_memalign(alignment, size);
    return *out != NULL ? 0 : 12; /* ENOMEM */
}

/* The counts as they stood at the last presented frame: what the program does after it (ending, saving
   its files, freeing) is no frame's. */
static unsigned long lastFrames;
static unsigned long lastAllocations;
static unsigned long lastBytes;
static unsigned long lastNews;

static void report(void) {
    __atomic_store_n(&counting, 0, __ATOMIC_RELAXED);
    const char* path = getenv("FRAME_ALLOCS_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stderr;
    if (out == NULL) return;
    fprintf(out, "frames %lu allocations %lu bytes %lu new %lu\n", lastFrames, lastAllocations, lastBytes,
            lastNews);
    if (out != stderr) fclose(out);
}

__attribute__((constructor)) static void start(void) {
    const char* w = getenv("FRAME_ALLOCS_WARMUP");
    if (w != NULL) warmup = strtoul(w, NULL, 10);
    atexit(report);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (real == NULL) real = (void (*)(void*))realSymbol("SDL_GL_SwapWindow", (void*)SDL_GL_SwapWindow);
    real(window);
    if (++frames == warmup) __atomic_store_n(&counting, 1, __ATOMIC_RELAXED);
    if (frames <= warmup) return;
    lastFrames = frames - warmup;
    lastAllocations = __atomic_load_n(&allocations, __ATOMIC_RELAXED);
    lastBytes = __atomic_load_n(&bytes, __ATOMIC_RELAXED);
    lastNews = __atomic_load_n(&news, __ATOMIC_RELAXED);
}
