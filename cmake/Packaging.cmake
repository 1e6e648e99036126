# Install layout and the Debian package: the binary, the data (everything in Assets/ but the game's
# source and the font licences), and what a desktop, a manual reader and a package manager look for.
set(APP_ID org.starprospector.StarProspector)
set(PROSPECTOR_HOMEPAGE https://starprospector.example/)
set(CPACK_PACKAGE_CONTACT "The Star Prospector developers <maintainers@starprospector.example>")
set(PROSPECTOR_EXECUTABLE ${CMAKE_INSTALL_PREFIX}/${PROSPECTOR_INSTALL_BINDIR}/prospector)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/prospector)

install(TARGETS prospector RUNTIME DESTINATION ${PROSPECTOR_INSTALL_BINDIR})
install(TARGETS prospector_window LIBRARY DESTINATION ${PROSPECTOR_MODULE_DIR})
# A packaged build keeps the debug information of the binary and of the window module apart, in
# prospector.debug and prospector-window.so.debug beside the built files, which name them
# (.gnu_debuglink; the build ids match too), and installs both stripped as Debian strips: no symbols,
# no .comment or .note section.
option(PROSPECTOR_SEPARATE_DEBUG
       "Install the binary and the window module stripped, their debug information in <file>.debug" OFF)
if(PROSPECTOR_SEPARATE_DEBUG)
    foreach(target prospector prospector_window)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
            COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug $<TARGET_FILE:${target}>
            VERBATIM)
    endforeach()
    foreach(installed ${PROSPECTOR_INSTALL_BINDIR}/prospector ${PROSPECTOR_MODULE_DIR}/prospector-window.so)
        install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-all --remove-section=.comment
            --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed}\"
            COMMAND_ERROR_IS_FATAL ANY)")
    endforeach()
endif()
install(DIRECTORY Assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/prospector/Assets
        PATTERN Scripts EXCLUDE PATTERN *.LICENSE.txt EXCLUDE)
install(DIRECTORY Assets/Fonts/ DESTINATION ${doc_dir}/fonts FILES_MATCHING PATTERN *.LICENSE.txt)

# The desktop entry starts the installed executable by its full path: /usr/games is not on every PATH.
configure_file(dist/${APP_ID}.desktop ${APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256 512)
    install(FILES dist/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${APP_ID}.png)
endforeach()
configure_file(dist/${APP_ID}.metainfo.xml ${APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The licence texts as the machine-readable copyright file wants them: one space in front of each
# line, a lone "." for an empty one.
function(prospector_copyright_text file skip out)
    file(STRINGS ${file} lines ENCODING UTF-8)
    list(SUBLIST lines ${skip} -1 lines)
    set(text "")
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            string(APPEND text " .\n")
        else()
            string(APPEND text " ${line}\n")
        endif()
    endforeach()
    string(STRIP "${text}" text)
    set(${out} " ${text}" PARENT_SCOPE)
endfunction()
# The MIT text of LICENSE, from its copyright line to the end of its warranty paragraph.
prospector_copyright_text(${CMAKE_SOURCE_DIR}/LICENSE 4 license_lines)
string(REGEX REPLACE "\n \\.\n Fonts in .*" "" EXPAT_TEXT "${license_lines}")
# Every font's licence file has the same OFL text below its first three lines.
prospector_copyright_text(${CMAKE_SOURCE_DIR}/Assets/Fonts/NotoSans-Regular.LICENSE.txt 3 OFL_TEXT)
configure_file(dist/copyright.in copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${doc_dir})

# The manual page and the changelog, compressed as Debian wants them (-n: no name or time inside, so
# the same sources give the same bytes).
configure_file(dist/prospector.6 prospector.6 @ONLY)
# The changelog is written by hand; its latest entry must be for this version.
file(STRINGS dist/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^prospector \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "dist/changelog: its latest entry (${changelog_top}) is not for version ${PROJECT_VERSION}")
endif()
configure_file(dist/changelog changelog COPYONLY)
foreach(file prospector.6 changelog)
    add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file}
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS prospector.6.gz changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/prospector.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
install(FILES dist/prospector.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME prospector)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME prospector)
set(CPACK_PACKAGE_VENDOR "The Star Prospector developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/dist/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROSPECTOR_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GL and EGL are opened by SDL at run time, so the library scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
