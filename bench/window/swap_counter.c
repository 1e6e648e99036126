/* Counts presented frames of any SDL or GLX program: LD_PRELOAD it, and at exit it appends
   "frames N cpu S" to the file named by SWAP_COUNTER_OUT (or stderr): the frames presented and the
   process's CPU seconds (all its threads) from the first swap SWAP_COUNTER_FROM seconds after the
   start (default 0) to the exit, so that a start-up or a menu before that moment is left out. */
#define _GNU_SOURCE
#include <dlfcn.h>

#include "../real_symbol.h"
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static unsigned long frames;
static double fromSeconds;
static double startWall;
static double startCpu = -1.0;

static double seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void report(void) {
    const char* path = getenv("SWAP_COUNTER_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stderr;
    if (out == NULL) return;
    const double cpu = startCpu < 0.0 ? 0.0 : seconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
    fprintf(out, "frames %lu cpu %.3f\n", frames, cpu);
    if (out != stderr) fclose(out);
}

__attribute__((constructor)) static void start(void) {
    const char* from = getenv("SWAP_COUNTER_FROM");
    fromSeconds = from != NULL ? atof(from) : 0.0;
    startWall = seconds(CLOCK_MONOTONIC);
    if (fromSeconds <= 0.0) startCpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    atexit(report);
}

static void count(void) {
    if (startCpu < 0.0) {
        if (seconds(CLOCK_MONOTONIC) - startWall < fromSeconds) return;
        startCpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    }
    ++frames;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (real == NULL) real = (void (*)(void*))realSymbol("SDL_GL_SwapWindow", (void*)SDL_GL_SwapWindow);
    count();
    real(window);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static void (*real)(void*, unsigned long);
    if (real == NULL) real = (void (*)(void*, unsigned long))realSymbol("glXSwapBuffers", (void*)glXSwapBuffers);
    count();
    real(display, drawable);
}
