/* For the LD_PRELOAD shims of bench/: the definition of `name` that the shim's own stands in front of.
   RTLD_NEXT finds it in the libraries of the program's global scope; a library that the program loads
   into a scope of its own (the game's window part is a module opened with RTLD_LOCAL, and SDL comes with
   it) is searched by going through every loaded object. */
#ifndef BENCH_REAL_SYMBOL_H
#define BENCH_REAL_SYMBOL_H
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <link.h>
#include <stddef.h>

struct realSymbolSearch {
    const char* name;
    void* self;
    void* found;
};

static int realSymbolIn(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    struct realSymbolSearch* search = (struct realSymbolSearch*)data;
    if (search->found != NULL || info->dlpi_name == NULL || info->dlpi_name[0] == '\0') return 0;
    void* library = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
    if (library == NULL) return 0;
    void* symbol = dlsym(library, search->name);
    if (symbol != NULL && symbol != search->self) search->found = symbol;
    dlclose(library);
    return 0;
}

/* `self` is the shim's own function of that name, which the search leaves out. */
static void* realSymbol(const char* name, void* self) {
    void* found = dlsym(RTLD_NEXT, name);
    if (found != NULL) return found;
    struct realSymbolSearch search = {name, self, NULL};
    dl_iterate_phdr(realSymbolIn, &search);
    return search.found;
}
#endif
