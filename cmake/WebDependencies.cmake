# The libraries of a browser build, from the wasm sysroot scripts/web-sysroot makes. They take the
# names the desktop build finds through its packages, so the targets link the same way on both.
if(DEFINED ENV{PROSPECTOR_WEB_SYSROOT})
    set(default_sysroot "$ENV{PROSPECTOR_WEB_SYSROOT}")
else()
    set(default_sysroot "$ENV{HOME}/.cache/prospector-web/sysroot")
endif()
set(PROSPECTOR_WEB_SYSROOT "${default_sysroot}" CACHE PATH "The wasm sysroot from scripts/web-sysroot")
if(NOT EXISTS "${PROSPECTOR_WEB_SYSROOT}/lib/libSDL2.a")
    message(FATAL_ERROR "no wasm sysroot at \"${PROSPECTOR_WEB_SYSROOT}\": run scripts/web-build, or set "
                        "PROSPECTOR_WEB_SYSROOT to the sysroot folder scripts/web-sysroot made")
endif()
set(sysroot "${PROSPECTOR_WEB_SYSROOT}")

function(web_library name)
    cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;LINK_OPTIONS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${name} SYSTEM INTERFACE ${arg_INCLUDES})
    target_link_libraries(${name} INTERFACE ${arg_LIBS})
    target_link_options(${name} INTERFACE ${arg_LINK_OPTIONS})
endfunction()

# Standard headers this C++ library lacks.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
web_library(nlohmann_json::nlohmann_json INCLUDES ${sysroot}/include)
web_library(glm::glm INCLUDES ${sysroot}/include)
# SDL's own emscripten port would be downloaded: the sysroot's build is used instead. A self-built SDL
# needs these two library functions kept, which its port would ask for (a file, so no shell sees "$").
# (Written only when it changes, so a configure does not relink.)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sdl-library-functions.json
     CONTENT "[\"$autoResumeAudioContext\", \"$dynCall\"]\n" @ONLY)
web_library(SDL2::SDL2 INCLUDES ${sysroot}/include/SDL2 LIBS ${sysroot}/lib/libSDL2.a
            LINK_OPTIONS -sUSE_SDL=0 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-library-functions.json)
# By path: emcc would turn -lSDL2_mixer into its own (downloaded) port.
web_library(PkgConfig::SDL2_MIXER INCLUDES ${sysroot}/include/SDL2 LIBS ${sysroot}/lib/libSDL2_mixer.a)
web_library(PkgConfig::DRAWING
            INCLUDES ${sysroot}/include ${sysroot}/include/stb ${sysroot}/include/freetype2 ${sysroot}/include/harfbuzz
            LIBS ${sysroot}/lib/libharfbuzz.a ${sysroot}/lib/libfreetype.a
            LINK_OPTIONS -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
web_library(PkgConfig::TINYGLTF INCLUDES ${sysroot}/include)
