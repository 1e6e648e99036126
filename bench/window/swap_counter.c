/* Counts presented frames of any SDL or GLX program: LD_PRELOAD it, and at exit it appends
   "frames N" to the file named by SWAP_COUNTER_OUT (or stderr). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static unsigned long frames;

static void report(void) {
    const char* path = getenv("SWAP_COUNTER_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stderr;
    if (out == NULL) return;
    fprintf(out, "frames %lu\n", frames);
    if (out != stderr) fclose(out);
}

__attribute__((constructor)) static void start(void) { atexit(report); }

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (real == NULL) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    ++frames;
    real(window);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static void (*real)(void*, unsigned long);
    if (real == NULL) real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    ++frames;
    real(display, drawable);
}
