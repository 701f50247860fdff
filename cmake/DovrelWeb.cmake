# The web build's own set-up.
#
# emcc runs node scripts that need Debian's node modules (acorn): on machines whose node is not
# Debian's, node finds them only through NODE_PATH, set here for configuring and for each link.
set(DOVREL_NODE_MODULES /usr/share/nodejs CACHE PATH "Debian's node modules, for emcc")
set(ENV{NODE_PATH} "${DOVREL_NODE_MODULES}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${DOVREL_NODE_MODULES}")

# pugixml: Debian ships it only as a shared library, so its
# Debian source package (the installed version) is fetched once into the build folder and
# compiled here with emcc.
set(DOVREL_WEB_DEPS "${CMAKE_BINARY_DIR}/deps")
if(NOT EXISTS "${DOVREL_WEB_DEPS}/pugixml/src/pugixml.cpp")
    message(STATUS "Fetching the pugixml source package into ${DOVREL_WEB_DEPS}")
    execute_process(
        COMMAND "${PROJECT_SOURCE_DIR}/scripts/pugixml-source.sh" "${DOVREL_WEB_DEPS}"
        RESULT_VARIABLE fetched OUTPUT_VARIABLE fetchLog ERROR_VARIABLE fetchLog)
    if(NOT fetched EQUAL 0)
        message(FATAL_ERROR "Fetching the pugixml source package failed:\n${fetchLog}")
    endif()
endif()
add_library(pugixml_web STATIC "${DOVREL_WEB_DEPS}/pugixml/src/pugixml.cpp")
target_include_directories(pugixml_web SYSTEM PUBLIC "${DOVREL_WEB_DEPS}/pugixml/src")
target_compile_options(pugixml_web PRIVATE -fwasm-exceptions)
add_library(pugixml::pugixml ALIAS pugixml_web)

# stb_image (libstb-dev) decodes the pictures: the packaged ones and the maps.
find_path(DOVREL_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
