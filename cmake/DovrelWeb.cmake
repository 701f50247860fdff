# The web build's own set-up.
#
# emcc runs node scripts that need Debian's node modules (acorn): on machines whose node is not
# Debian's, node finds them only through NODE_PATH, set here for configuring and for each link.
set(DOVREL_NODE_MODULES /usr/share/nodejs CACHE PATH "Debian's node modules, for emcc")
set(ENV{NODE_PATH} "${DOVREL_NODE_MODULES}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${DOVREL_NODE_MODULES}")

# pugixml, libnova and erfa: Debian ships them only for the machine, so their Debian source packages
# (the installed versions) are fetched once into the build folder and compiled here with emcc.
set(DOVREL_WEB_DEPS "${CMAKE_BINARY_DIR}/deps")
function(dovrel_debian_source name package check)
    if(NOT EXISTS "${DOVREL_WEB_DEPS}/${name}/${check}")
        message(STATUS "Fetching the ${name} source package into ${DOVREL_WEB_DEPS}")
        execute_process(
            COMMAND "${PROJECT_SOURCE_DIR}/scripts/debian-source.sh" "${DOVREL_WEB_DEPS}" ${name}
                    ${package} ${check}
            RESULT_VARIABLE fetched OUTPUT_VARIABLE fetchLog ERROR_VARIABLE fetchLog)
        if(NOT fetched EQUAL 0)
            message(FATAL_ERROR "Fetching the ${name} source package failed:\n${fetchLog}")
        endif()
    endif()
endfunction()
dovrel_debian_source(pugixml libpugixml-dev src/pugixml.cpp)
dovrel_debian_source(libnova libnova-dev src/solar.c)
dovrel_debian_source(erfa liberfa-dev src/moon98.c)
add_library(pugixml_web STATIC "${DOVREL_WEB_DEPS}/pugixml/src/pugixml.cpp")
target_include_directories(pugixml_web SYSTEM PUBLIC "${DOVREL_WEB_DEPS}/pugixml/src")
target_compile_options(pugixml_web PRIVATE -fwasm-exceptions)
add_library(pugixml::pugixml ALIAS pugixml_web)

enable_language(C)
file(GLOB libnova_sources "${DOVREL_WEB_DEPS}/libnova/src/*.c")
# misc.c is not part of the library (src/Makefile.am) and compiles only on Windows.
list(FILTER libnova_sources EXCLUDE REGEX "/misc\\.c$")
add_library(libnova_web STATIC ${libnova_sources})
target_include_directories(libnova_web SYSTEM PUBLIC "${DOVREL_WEB_DEPS}/libnova/src")
# What libnova's configure script would find in Emscripten's C library.
file(WRITE "${CMAKE_BINARY_DIR}/libnova-config/config.h"
    "#define HAVE_ROUND 1\n#define HAVE_SYS_TIME_H 1\n#define HAVE_GETTIMEOFDAY 1\n"
    "#define HAVE_UNISTD_H 1\n#define HAVE_STDLIB_H 1\n#define HAVE_STRING_H 1\n")
target_include_directories(libnova_web PRIVATE "${CMAKE_BINARY_DIR}/libnova-config")
target_compile_options(libnova_web PRIVATE -w)
add_library(libnova::libnova ALIAS libnova_web)

# erfa: one function a file; the linker keeps the few the application calls. t_erfa_c.c is its
# test program, erfaversion.c needs its configure script's versions.
file(GLOB erfa_sources "${DOVREL_WEB_DEPS}/erfa/src/*.c")
list(FILTER erfa_sources EXCLUDE REGEX "/(t_erfa_c|erfaversion)\\.c$")
add_library(erfa_web STATIC ${erfa_sources})
target_include_directories(erfa_web SYSTEM PUBLIC "${DOVREL_WEB_DEPS}/erfa/src")
target_compile_options(erfa_web PRIVATE -w)
add_library(erfa::erfa ALIAS erfa_web)

# stb_image (libstb-dev) decodes the pictures: the packaged ones and the maps.
find_path(DOVREL_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)

# brotli and gzip copies (NAME.br, NAME.gz) of a site's files beside them, made once at build
# time, which dovrel-mapd (and any server that looks for them) sends to a browser that accepts
# their coding; each copy's path is added to the list named by out. The files are made by rules of
# the calling folder. A copy is never older than its file (gzip gives it the file's time, brotli
# -n the time it is made; brotli's own copy of the time would drop the fraction of a second).
find_program(DOVREL_GZIP gzip REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(DOVREL_BROTLI brotli REQUIRED NO_CMAKE_FIND_ROOT_PATH)
function(dovrel_packed_copies out)
    set(copies ${${out}})
    foreach(file ${ARGN})
        add_custom_command(OUTPUT "${file}.gz" "${file}.br"
            COMMAND "${DOVREL_GZIP}" -9 -n -k -f "${file}"
            COMMAND "${DOVREL_BROTLI}" -q 11 -k -n -f "${file}"
            DEPENDS "${file}")
        list(APPEND copies "${file}.gz" "${file}.br")
    endforeach()
    set(${out} ${copies} PARENT_SCOPE)
endfunction()
