/* The times of a program's first presented frames: LD_PRELOAD it with FIRST_FRAME_T0_NS set to the
   CLOCK_REALTIME nanoseconds just before the launch. At the return of each SDL_GL_SwapWindow it takes the
   time; after FRAME_TIMES_COUNT frames (default 60) it appends to the file named by FRAME_TIMES_OUT (or
   stderr) one line "frames FIRST LONGEST LONGEST_AT MEDIAN": the first frame's time since the launch, and
   over the frames after it the longest time from one frame to the next, the frame it ended and the
   median, all in ms. Then it ends the program. */
#define _GNU_SOURCE
#include <dlfcn.h>

#include "../real_symbol.h"
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#define MAX_FRAMES 1000

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static int byValue(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

static void report(const double* at, int count) {
    const char* t0 = getenv("FIRST_FRAME_T0_NS");
    const double first = t0 != NULL ? at[0] - strtod(t0, NULL) / 1e6 : -1.0;
    double gaps[MAX_FRAMES];
    double longest = 0.0;
    int longestAt = 0;
    for (int i = 1; i < count; ++i) {
        gaps[i - 1] = at[i] - at[i - 1];
        if (gaps[i - 1] > longest) {
            longest = gaps[i - 1];
            longestAt = i + 1;
        }
    }
    qsort(gaps, (size_t)(count - 1), sizeof gaps[0], byValue);
    const char* path = getenv("FRAME_TIMES_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stderr;
    if (out == NULL) return;
    fprintf(out, "frames %.1f %.1f %d %.1f\n", first, longest, longestAt, count > 1 ? gaps[(count - 1) / 2] : 0.0);
    if (out != stderr) fclose(out);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    static double at[MAX_FRAMES];
    static int frames;
    static int wanted;
    if (real == NULL) {
        real = (void (*)(void*))realSymbol("SDL_GL_SwapWindow", (void*)SDL_GL_SwapWindow);
        const char* count = getenv("FRAME_TIMES_COUNT");
        wanted = count != NULL ? atoi(count) : 60;
        if (wanted < 2 || wanted > MAX_FRAMES) wanted = 60;
    }
    real(window);
    at[frames++] = nowMs();
    if (frames < wanted) return;
    report(at, frames);
    _exit(0);
}
