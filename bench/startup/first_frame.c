/* Time from launch to the first presented frame of any SDL or GLX program: LD_PRELOAD it with
   FIRST_FRAME_T0_NS set to the CLOCK_REALTIME nanoseconds just before the launch. At the first swap it
   appends "first_frame_ms X" to the file named by FIRST_FRAME_OUT (or stderr) and, with
   FIRST_FRAME_EXIT=1, ends the program there. */
#define _GNU_SOURCE
#include <dlfcn.h>

#include "../real_symbol.h"
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void firstSwap(void) {
    static int seen;
    if (seen++) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* t0 = getenv("FIRST_FRAME_T0_NS");
    const double ms =
        t0 != NULL ? ((double)now.tv_sec * 1e9 + (double)now.tv_nsec - strtod(t0, NULL)) / 1e6 : -1.0;
    const char* path = getenv("FIRST_FRAME_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stderr;
    if (out != NULL) {
        fprintf(out, "first_frame_ms %.1f\n", ms);
        if (out != stderr) fclose(out);
    }
    const char* quit = getenv("FIRST_FRAME_EXIT");
    if (quit != NULL && quit[0] == '1') _exit(0);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (real == NULL) real = (void (*)(void*))realSymbol("SDL_GL_SwapWindow", (void*)SDL_GL_SwapWindow);
    real(window);
    firstSwap();
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static void (*real)(void*, unsigned long);
    if (real == NULL) real = (void (*)(void*, unsigned long))realSymbol("glXSwapBuffers", (void*)glXSwapBuffers);
    real(display, drawable);
    firstSwap();
}
