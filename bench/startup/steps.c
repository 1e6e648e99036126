/* Where a launch's time goes up to its first presented frame: LD_PRELOAD it (with first_frame.so, which
   ends the program there) and FIRST_FRAME_T0_NS set to the CLOCK_REALTIME nanoseconds just before the
   launch. Each line appended to STEPS_OUT (or stderr) is "STEP ms_since_launch thread_cpu_ms llvm_ms":
   the end of SDL's start-up calls, of the window and context, of showing the window, and the first swap
   (called, not returned). llvm_ms is the wall time spent until then in the LLVM calls through which
   Mesa's llvmpipe compiles its code (LLVMRunPasses, LLVMGetPointerToGlobal). */
#define _GNU_SOURCE
#include <dlfcn.h>

#include "../real_symbol.h"
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double ms(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double sinceLaunch(void) {
    const char* t0 = getenv("FIRST_FRAME_T0_NS");
    return t0 != NULL ? ms(CLOCK_REALTIME) - strtod(t0, NULL) / 1e6 : -1.0;
}

static double llvmMs;

static void line(const char* name, double value, double cpu) {
    const char* path = getenv("STEPS_OUT");
    FILE* out = path != NULL ? fopen(path, "a") : stderr;
    if (out == NULL) return;
    fprintf(out, "%s %.1f %.1f %.1f\n", name, value, cpu, llvmMs);
    if (out != stderr) fclose(out);
}

static void step(const char* name) {
    line(name, sinceLaunch(), ms(CLOCK_THREAD_CPUTIME_ID));
}

#define REAL(name)                                                                                           \
    static __typeof__(name)* real;                                                                           \
    if (real == NULL) real = (__typeof__(name)*)realSymbol(#name, (void*)name)

int SDL_InitSubSystem(uint32_t flags) {
    REAL(SDL_InitSubSystem);
    const int r = real(flags);
    step(flags == 0x20u ? "video_started" : flags == 0x10u ? "audio_driver_started" : "input_started");
    return r;
}

int Mix_OpenAudio(int frequency, uint16_t format, int channels, int chunk) {
    REAL(Mix_OpenAudio);
    const int r = real(frequency, format, channels, chunk);
    step("audio_open");
    return r;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, uint32_t flags) {
    REAL(SDL_CreateWindow);
    void* r = real(title, x, y, w, h, flags);
    step("window");
    return r;
}

void* SDL_GL_CreateContext(void* window) {
    REAL(SDL_GL_CreateContext);
    void* r = real(window);
    step("context");
    return r;
}

void SDL_ShowWindow(void* window) {
    REAL(SDL_ShowWindow);
    real(window);
    step("shown");
}

void SDL_GL_SwapWindow(void* window) {
    step("first_swap");
    REAL(SDL_GL_SwapWindow);
    real(window);
}

void* LLVMRunPasses(void* module, const char* passes, void* machine, void* options) {
    REAL(LLVMRunPasses);
    const double t = ms(CLOCK_MONOTONIC);
    void* r = real(module, passes, machine, options);
    llvmMs += ms(CLOCK_MONOTONIC) - t;
    return r;
}

void* LLVMGetPointerToGlobal(void* engine, void* global) {
    REAL(LLVMGetPointerToGlobal);
    const double t = ms(CLOCK_MONOTONIC);
    void* r = real(engine, global);
    llvmMs += ms(CLOCK_MONOTONIC) - t;
    return r;
}
