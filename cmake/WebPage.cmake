# The browser build's output: prospector.js and .wasm, prospector.data holding the browser's copy of
# Assets/ (scripts/web-assets: no C++ sources, lighter music and pictures) where the game looks beside
# its executable (/share/prospector), and the page around it.
set(web_page ${CMAKE_SOURCE_DIR}/dist/web)
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/*)
list(FILTER web_assets EXCLUDE REGEX "/Assets/Scripts/")
set(web_data ${CMAKE_BINARY_DIR}/data/Assets)
set(web_data_stamp ${CMAKE_BINARY_DIR}/data.stamp)
add_custom_command(OUTPUT ${web_data_stamp}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-assets ${CMAKE_SOURCE_DIR}/Assets ${web_data}
    COMMAND ${CMAKE_COMMAND} -E touch ${web_data_stamp}
    DEPENDS ${web_assets} ${CMAKE_SOURCE_DIR}/scripts/web-assets
    COMMENT "Making the browser's copy of Assets/")
add_custom_target(web_data DEPENDS ${web_data_stamp})
add_dependencies(prospector web_data)
target_link_options(prospector PRIVATE
    --preload-file ${web_data}@/share/prospector/Assets
    --pre-js ${web_page}/pre.js
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
set_property(TARGET prospector APPEND PROPERTY LINK_DEPENDS ${web_page}/pre.js ${web_data_stamp})
foreach(file index.html sw.js manifest.webmanifest)
    configure_file(${web_page}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
foreach(size 256 512)
    configure_file(${CMAKE_SOURCE_DIR}/dist/icons/${size}.png ${CMAKE_BINARY_DIR}/icon-${size}.png COPYONLY)
endforeach()

# On the desktop these single-header libraries come compiled in their Debian packages; here their
# implementations are compiled from the same headers, warnings off as for any system library. The
# file is written only when it changes, so a configure does not rebuild it.
set(single_headers ${CMAKE_BINARY_DIR}/single_header_libraries.cpp)
file(CONFIGURE OUTPUT ${single_headers} @ONLY CONTENT
     "#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n")
target_sources(engine PRIVATE ${single_headers})
set_source_files_properties(${single_headers} PROPERTIES COMPILE_OPTIONS -w)
